// TVOZadezReaderWriter, the base of every reader and writer, and the class descriptors through
// which the format registry knows reader and writer classes.
#include "engine/formats/reader_writer.h"

#include "engine/model/stored_char_attr.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"

namespace ov {

TVOZadezReaderWriter::TVOZadezReaderWriter(TWPRTFDataCollection* collection, TWPRTFProps* props)
    : dataCollection_(collection), rtfProps_(props)
{
    if (collection == nullptr || props == nullptr) throw Exception("We neeed a DataCollection and RTFProperties");
    attrInterface_ = std::make_unique<TWPStoredCharAttrInterface>(collection);
    attrInterface_->Props = props;
}

TVOZadezReaderWriter::~TVOZadezReaderWriter() = default;

TWPReaderWriterClass::TWPReaderWriterClass(std::string className, std::vector<std::string> formatWords)
    : className_(std::move(className)), formatWords_(std::move(formatWords))
{
}

TWPReaderWriterClass::~TWPReaderWriterClass() = default;

bool TWPReaderWriterClass::SupportsFormat(std::string_view name) const
{
    if (SameAscii(name, className_)) return true;
    for (const std::string& word : formatWords_)
        if (SameAscii(name, word)) return true;
    return false;
}

bool TWPReaderWriterClass::CanRead(std::string_view /*sample*/) const
{
    return false;
}

}  // namespace ov
