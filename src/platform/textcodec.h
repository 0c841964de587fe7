#pragma once
// Outside text (KML, GPX, reference and language files) read as UTF-8: a
// byte-order mark (UTF-8, UTF-16) first, else the encoding an XML declaration
// names, else UTF-8 when the bytes are valid UTF-8, else Windows-1252. The
// result is composed (NFC), so decomposed letters count as the letters they are.
#include <QIODevice>
#include <QStringDecoder>
#include <cstddef>
#include <memory>
#include <string>

namespace str {

// The encoding the first bytes of a text name: "UTF-8", "UTF-16LE" or
// "UTF-16BE" by a byte-order mark (its length in `bom`), else the XML
// declaration's encoding=; "" when they name none.
std::string named_encoding(const std::string& head, size_t& bom);

// Checks a text piece by piece for valid UTF-8 (a character may be cut
// between two pieces).
class Utf8Check {
public:
    void feed(const char* data, size_t size);
    bool valid() const { return ok_ && tail_.empty(); }
    bool failed() const { return !ok_; }

private:
    std::string tail_;
    bool ok_ = true;
};

// Decodes a text piece by piece into composed UTF-8. A character cut between
// two pieces, and a letter whose combining marks may follow in the next piece,
// wait for that piece.
class TextDecoder {
public:
    // `encoding` as named_encoding gives it, or "" for UTF-8 (`valid_utf8`
    // true) or Windows-1252; an encoding the system does not know reads as
    // Windows-1252. The first `bom` bytes fed are skipped. Without `compose`
    // the characters stay as the text has them (a file name spelt decomposed
    // keeps naming its file).
    TextDecoder(const std::string& encoding, bool valid_utf8, size_t bom = 0, bool compose = true);
    std::string feed(const char* data, size_t size);
    std::string finish();
    // The encoding used ("UTF-8", "windows-1252", ...).
    const std::string& encoding() const { return name_; }

private:
    std::string utf8_of(const QString& text, bool last);
    std::string name_;
    std::unique_ptr<QStringDecoder> dec_;
    size_t skip_ = 0;
    bool compose_ = true;
    QString held_;
};

// The decoder for the text `dev` holds from where it stands: the encoding
// named_encoding finds in its first bytes, and for UTF-8 or none named, a
// check that all of the rest is valid UTF-8. `dev` is left where it stood.
// `compose` as for TextDecoder.
TextDecoder decoder_for(QIODevice& dev, bool compose = true);

// Text of a Garmin map in the code page its header names (1252, 1250, 65001
// for UTF-8, ...), as composed UTF-8; 0, a page the system does not know and
// bytes that are no valid UTF-8 for page 65001 read as Windows-1252.
std::string decode_code_page(const std::string& bytes, unsigned code_page);

// A whole outside text as UTF-8, decoded as decoder_for chooses; composed
// unless `compose` is false.
std::string decode_text(const std::string& bytes, bool compose = true);
// A file (resolved without regard to case) read as decode_text reads it; false
// when it cannot be read.
bool read_text_file(const std::string& path, std::string& out);

}  // namespace str
