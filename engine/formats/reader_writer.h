// TVOZadezReaderWriter, the base of every reader and writer, and the class descriptors through
// which the format registry knows reader and writer classes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/format_options.h"
#include "platform/core/string_list.h"

namespace ov {

class TWPRTFDataCollection;  // the document data collection (engine/model)
class TWPRTFProps;
class TWPStoredCharAttrInterface;

// What every reader and writer needs: the document it works on and the option flags of its
// format string (inherited, so a reader reads its flags as NoStyles, CodePage, ...).
// One instance lives for one load or one save.
// The reader and writer bases extend this class in place with the style list, the scratch
// style and the attribute interface once the document collection exists.
class TVOZadezReaderWriter : public TWPFormatOptions {
public:
    // The props are passed beside the collection until the collection can hand out its own.
    // Throws Exception when either is missing.
    TVOZadezReaderWriter(TWPRTFDataCollection* collection, TWPRTFProps* props);
    virtual ~TVOZadezReaderWriter();
    TVOZadezReaderWriter(const TVOZadezReaderWriter&) = delete;
    TVOZadezReaderWriter& operator=(const TVOZadezReaderWriter&) = delete;

    // Takes the options of a format string; formats with options of their own override it and
    // call the base first.
    virtual void SetOptions(std::string_view text) { TWPFormatOptions::SetOptions(text); }

    TWPRTFDataCollection* DataCollection() const { return dataCollection_; }
    TWPRTFProps* RTFProps() const { return rtfProps_; }
    // General-purpose list for the formats.
    TStringList& Strings() { return strings_; }
    // The current character attributes while reading or writing, on the document's props.
    TWPStoredCharAttrInterface& AttrInterface() { return *attrInterface_; }

private:
    TWPRTFDataCollection* dataCollection_;  // borrowed
    TWPRTFProps* rtfProps_;  // borrowed
    std::unique_ptr<TWPStoredCharAttrInterface> attrInterface_;
    TStringList strings_;
};

// A reader or writer class as the registry sees it: its name, the format words it accepts,
// whether it recognises a sample of a stream, and its virtual constructor. One static
// instance per class; the registry borrows it.
// Kept to what the registry needs: the reader and writer bases extend it in place.
class TWPReaderWriterClass {
public:
    TWPReaderWriterClass(std::string className, std::vector<std::string> formatWords);
    virtual ~TWPReaderWriterClass();
    TWPReaderWriterClass(const TWPReaderWriterClass&) = delete;
    TWPReaderWriterClass& operator=(const TWPReaderWriterClass&) = delete;

    const std::string& ClassName() const { return className_; }
    // True when the name is the class name or one of its format words, ignoring ASCII case.
    virtual bool SupportsFormat(std::string_view name) const;
    // Whether a stream whose first bytes are given looks like this format. The base: False.
    virtual bool CanRead(std::string_view sample) const;
    // A new reader or writer working on the document.
    virtual std::unique_ptr<TVOZadezReaderWriter> Create(TWPRTFDataCollection* collection,
                                                         TWPRTFProps* props) const = 0;

private:
    std::string className_;
    std::vector<std::string> formatWords_;
};

// Reader classes and writer classes are kept apart so that neither list can hold the other.
class TWPReaderClass : public TWPReaderWriterClass {
public:
    using TWPReaderWriterClass::TWPReaderWriterClass;
};

class TWPWriterClass : public TWPReaderWriterClass {
public:
    using TWPReaderWriterClass::TWPReaderWriterClass;
};

// The class entry of one reader (Base = TWPReaderClass) or writer (Base = TWPWriterClass) type
// T that is made on a document and its properties.
template <class Base, class T> class TWPClassOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<TVOZadezReaderWriter> Create(TWPRTFDataCollection* c, TWPRTFProps* p) const override
    {
        return std::make_unique<T>(c, p);
    }
};

}  // namespace ov
