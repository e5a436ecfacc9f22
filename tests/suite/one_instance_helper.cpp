// A tiny program with the single-instance guard, started by the tests as first and second
// instance: one_instance_helper <title> <hand-over timeout ms> [parameters...].
// It reports on standard output: "FIRST" once serving, "ACTIVATED" and "LINE:<command line>"
// for each later start, "OPEN:<absolute name>" when it opens its file itself (exit code 3).
// With OV_HELPER_NO_PARAMLINE set, the first instance takes no command lines; with
// OV_HELPER_BUSY set, it keeps its thread busy after "FIRST" until a line comes on its standard
// input, as a program busy loading a file does, and only then takes events ("IDLE" then).
#include "suite/one_instance.h"

#include "suite/paths.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

void Say(const std::string& text)
{
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    std::vector<std::string> args = {argv[0]};
    for (int i = 3; i < argc; ++i) args.push_back(argv[i]);

    ov::TOneInstance instance(argv[1]);
    instance.OnActivate = [] { Say("ACTIVATED"); };
    if (std::getenv("OV_HELPER_NO_PARAMLINE") == nullptr)
        instance.OnParamLine = [](const std::string& line) { Say("LINE:" + line); };
    switch (instance.Start(args, std::atoi(argv[2]))) {
    case ov::irHandedOver:
        return 0;
    case ov::irAlone:
        Say("OPEN:" + (args.size() > 1 ? ov::AbsoluteFileName(args[1]) : std::string()));
        return 3;
    case ov::irFirst:
        Say("FIRST");
        if (std::getenv("OV_HELPER_BUSY") != nullptr) {
            std::string line;
            std::getline(std::cin, line);
            Say("IDLE");
        }
        return app.exec();
    }
    return 2;
}
