// TVOZadezBasicEnviroment: the process-wide registries of reader, writer and embedded-object
// classes, and the reference resolutions that documents measure with.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/reader_writer.h"
#include "engine/model/embedded_object_hooks.h"
#include "engine/model/rtf_props.h"
#include "engine/model/wp_object.h"

namespace ov {

// An embedded-object class as the registry sees it. Implemented by the object classes of the
// model (images, shapes, the text-object carrier); the registry borrows each instance.
class TCanvas;

class IWPObjectClass {
public:
    virtual ~IWPObjectClass() = default;
    virtual std::string_view ClassName() const = 0;
    // Whether the class handles a class, type or format name. The base: the class name,
    // ignoring ASCII case.
    virtual bool SupportsFormat(std::string_view name) const;
    // A new object of the class belonging to the document (which may be nil).
    virtual std::shared_ptr<TWPObject> Create(TWPRTFDataCollection* document) const = 0;
};

// The base object class, found by its own name when no registered class answers.
const IWPObjectClass& WPObjectBaseClass();

class TVOZadezBasicEnviroment : public IWPMeasureEnvironment, public IWPObjectRegistry {
public:
    // May supply the object class before the registry is searched; newClass starts as nil.
    using TCreateObjectEvent = std::function<void(TWPRTFDataCollection* data, const std::string& fileExtension,
                                                  const IWPObjectClass*& newClass)>;
    using TNotifyEvent = std::function<void()>;

    // screenResolution: the screen's vertical dots per inch taken at start-up.
    explicit TVOZadezBasicEnviroment(int32_t screenResolution = 96);
    TVOZadezBasicEnviroment(const TVOZadezBasicEnviroment&) = delete;
    TVOZadezBasicEnviroment& operator=(const TVOZadezBasicEnviroment&) = delete;

    // Append in the given order; registration order is search order. No duplicate check.
    void RegisterReader(std::initializer_list<const TWPReaderClass*> classes);
    void RegisterWriter(std::initializer_list<const TWPWriterClass*> classes);
    void RegisterObjectClass(std::initializer_list<const IWPObjectClass*> classes);
    // Remove the first entry of each given class; classes not registered are skipped.
    void UnregisterReader(std::initializer_list<const TWPReaderClass*> classes);
    void UnregisterObjectClass(std::initializer_list<const IWPObjectClass*> classes);

    const std::vector<const TWPReaderClass*>& ReaderClasses() const { return readerClasses_; }
    const std::vector<const TWPWriterClass*>& WriterClasses() const { return writerClasses_; }
    const std::vector<const IWPObjectClass*>& ObjectClasses() const { return objectClasses_; }

    // The object class for a class, type or file-extension name (a leading "." dropped):
    // OnCreateObject first, then the last registered class that supports the name, then the
    // base class for the name "TWPObject"; nil otherwise.
    virtual const IWPObjectClass* FindObjectClass(TWPRTFDataCollection* data, std::string_view name) const;

    // Reference resolutions; the base answers the screen resolution for all four. The editor
    // environment answers its measured values.
    virtual int32_t GetScreenResX() const { return screenResolution_; }
    virtual int32_t GetScreenResY() const { return screenResolution_; }
    virtual int32_t GetPrinterResX() const { return screenResolution_; }
    virtual int32_t GetPrinterResY() const { return screenResolution_; }
    // Reference canvases for measuring: the base answers the stored fields, which the editor
    // environment fills (nil: none).
    virtual TCanvas* GetScreenReference() const { return ScreenReference; }
    virtual TCanvas* GetPrinterReference() const { return PrinterReference; }
    TCanvas* ScreenReference = nullptr;
    TCanvas* PrinterReference = nullptr;
    // Kept for the editor environment: no behaviour here.
    bool LockedDC = false;
    int32_t CombinedPrintPageCount = 0;

    // Asked for the contents of every merge field of a mail merge, before the caller's handler.
    std::function<void(void* sender, const std::string& fieldName, TWPMMInsertTextContents& contents)>
        OnMailMergeGetText;
    const std::function<void(void*, const std::string&, TWPMMInsertTextContents&)>* MailMergeHandler() const override
    {
        return OnMailMergeGetText ? &OnMailMergeGetText : nullptr;
    }

    // IWPMeasureEnvironment, so that document properties can measure through the environment.
    int32_t ScreenResolution() const override { return GetScreenResY(); }
    int32_t ReferenceResolutionX() const override { return GetScreenResX(); }
    int32_t ReferenceResolutionY() const override { return GetScreenResY(); }

    // IWPObjectRegistry: an object of the class registered here for the name, made as
    // CreateObjectByClassName makes it.
    std::shared_ptr<IWPEmbeddedObject> CreateObject(const std::string& name, TWPRTFDataCollection* document) override;

    // Takes copies of the source's three lists and its OnCreate and OnCreateObject; False
    // (and nothing changed) when there is no source.
    bool Assign(const TVOZadezBasicEnviroment* source);
    // Called once the environment is set up; fires OnCreate.
    void Loaded();

    TNotifyEvent OnCreate;
    TCreateObjectEvent OnCreateObject;

private:
    int32_t screenResolution_;
    std::vector<const TWPReaderClass*> readerClasses_;
    std::vector<const TWPWriterClass*> writerClasses_;
    std::vector<const IWPObjectClass*> objectClasses_;
};

}  // namespace ov
