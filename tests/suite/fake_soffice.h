// FakeSoffice: a stand-in "soffice" in a private folder put first on PATH for one test. It
// records the arguments of every call, then does what the test asked: write a result, fail
// as the suite fails on a source or a target, or sleep (with a child of its own) until it is
// ended.
#pragma once

#include "tests/platform/core/temp_folder.h"
#include "tests/platform/sys/scoped_env.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ov::test {

class FakeSoffice {
public:
    enum class Mode {
        Write,  // writes <outdir>/<source name without extension>.<ext> holding Output()
        FailInput,  // says that the source cannot be loaded and writes nothing
        FailOutput,  // says that storing failed and writes nothing
        Sleep,  // writes a partial result, starts a sleeping child, sleeps
    };

    // With only the fake on PATH beside the folders of the basic tools (sh, sleep, printf).
    explicit FakeSoffice(const std::filesystem::path& folder) : folder_(folder)
    {
        std::filesystem::create_directories(folder_ / "bin");
        std::filesystem::create_directories(folder_ / "calls");
        const std::string script = (folder_ / "bin" / "soffice").string();
        std::ofstream(script) << Script();
        chmod(script.c_str(), 0755);
        SetMode(Mode::Write);
        SetOutput("{\\rtf1 converted}");
        path_ = std::make_unique<ScopedEnv>("PATH", ((folder_ / "bin").string() + ":/usr/bin:/bin").c_str());
    }

    void SetMode(Mode mode)
    {
        static const char* const names[] = {"write", "fail-input", "fail-output", "sleep"};
        std::ofstream(folder_ / "mode") << names[int(mode)] << "\n";
    }
    // The bytes the fake writes as its result.
    void SetOutput(const std::string& bytes) { std::ofstream(folder_ / "output", std::ios::binary) << bytes; }

    // The arguments of every call so far, in order (args[0] excluded).
    std::vector<std::vector<std::string>> Calls() const
    {
        std::vector<std::vector<std::string>> calls;
        for (int n = 1;; ++n) {
            const std::filesystem::path file = folder_ / "calls" / std::to_string(n);
            if (!std::filesystem::exists(file)) break;
            const std::string text = ReadWholeFile(file.string());
            std::vector<std::string> args;
            size_t start = 0;
            for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
                args.push_back(text.substr(start, end - start));
            calls.push_back(args);
        }
        return calls;
    }
    // The process ids the sleeping fake wrote: its own and its child's.
    std::vector<int> SleepingPids() const
    {
        std::vector<int> pids;
        std::ifstream in(folder_ / "pids");
        for (int pid = 0; in >> pid;) pids.push_back(pid);
        return pids;
    }

private:
    std::string Script() const
    {
        const std::string root = folder_.string();
        return "#!/bin/sh\n"
               "root='" + root + "'\n"
               "n=1; while [ -e \"$root/calls/$n\" ]; do n=$((n + 1)); done\n"
               "printf '%s\\0' \"$@\" > \"$root/calls/$n\"\n"
               "outdir=; target=; source=\n"
               "while [ $# -gt 0 ]; do\n"
               "  case \"$1\" in\n"
               "    --outdir) outdir=$2; shift ;;\n"
               "    --convert-to) target=$2; shift ;;\n"
               "    *) source=$1 ;;\n"
               "  esac\n"
               "  shift\n"
               "done\n"
               "name=$(basename -- \"$source\"); name=${name%.*}; ext=${target%%:*}\n"
               "case $(cat \"$root/mode\") in\n"
               "  write) echo \"convert $source -> $outdir/$name.$ext using filter : ${target#*:}\";\n"
               "         cat \"$root/output\" > \"$outdir/$name.$ext\" ;;\n"
               "  fail-input) echo 'Warning: failed to launch javaldx - java may not function correctly' >&2;\n"
               "              echo 'Error: source file could not be loaded' >&2; exit 1 ;;\n"
               "  fail-output) echo \"convert $source -> $outdir/$name.$ext using filter : ${target#*:}\";\n"
               "               echo 'Error: Please verify input parameters... (SfxBaseModel::impl_store failed: 0x81a)' >&2 ;;\n"
               "  sleep) printf 'partial' > \"$outdir/$name.$ext\"; sleep 60 & echo $$ $! > \"$root/pids\"; wait ;;\n"
               "esac\n";
    }

    std::filesystem::path folder_;
    std::unique_ptr<ScopedEnv> path_;
};

}  // namespace ov::test
