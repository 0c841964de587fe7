/*
 * Turns outside bytes into UTF-8 in three steps: named_encoding reads a byte-order mark or XML
 * declaration from the first bytes, decoder_for pre-reads the whole device through Utf8Check when
 * UTF-8 or nothing is named, and TextDecoder feeds pieces through a QStringDecoder, holding back
 * cut characters and unfinished letter-plus-mark groups until more text or finish() arrives.
 * decode_text, decode_code_page and read_text_file wrap this for a whole text held in memory.
 */
#include "platform/textcodec.h"

#include "platform/fileio.h"
#include "platform/strutil.h"

#include <QBuffer>
#include <QChar>
#include <QList>
#include <QString>
#include <algorithm>
#include <cctype>

namespace str {

namespace {

// The value of `encoding=` in an XML declaration at the start of `head`
// (blanks before it allowed); "" when there is none.
std::string declared(const std::string& head) {
    // For `<?xml version="1.0" encoding='ISO-8859-1'?>` the result is ISO-8859-1; only the first
    // "encoding" inside the declaration is looked at, and either quote works as long as the same
    // one closes it.
    const size_t start = head.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || head.compare(start, 5, "<?xml") != 0) return {};
    const size_t end = head.find("?>", start);
    const std::string decl = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const size_t at = decl.find("encoding");
    if (at == std::string::npos) return {};
    size_t i = decl.find_first_not_of(" \t\r\n", at + 8);
    if (i == std::string::npos || decl[i] != '=') return {};
    i = decl.find_first_not_of(" \t\r\n", i + 1);
    if (i == std::string::npos || (decl[i] != '"' && decl[i] != '\'')) return {};
    const size_t close = decl.find(decl[i], i + 1);
    if (close == std::string::npos) return {};
    const std::string name = decl.substr(i + 1, close - i - 1);
    // An encoding name is letters, digits, '.', '_' and '-'.
    if (name.empty() || name.size() > 40) return {};
    // A ':' is let through as well; a name over 40 bytes or with any other byte gives "".
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-' && c != ':') return {};
    return name;
}

bool istarts(const std::string& s, const std::string& prefix) { return starts_with(lower(s), lower(prefix)); }

bool is_utf8_name(const std::string& name) { return iequals(name, "UTF-8") || iequals(name, "UTF8"); }

}  // namespace

// Marks are tested first, then UTF-16 recognised by its NUL bytes around "<?", and only then the
// declaration. A wide encoding named in a byte text gives "", so the caller goes the UTF-8 or
// Windows-1252 way.
std::string named_encoding(const std::string& head, size_t& bom) {
    bom = 0;
    // The length is passed explicitly because the patterns hold NUL bytes, which would end a plain
    // C string.
    const auto starts = [&head](const char* b, size_t n) { return head.size() >= n && head.compare(0, n, b, n) == 0; };
    if (starts("\xEF\xBB\xBF", 3)) {
        bom = 3;
        return "UTF-8";
    }
    if (starts("\xFF\xFE", 2)) {
        bom = 2;
        return "UTF-16LE";
    }
    if (starts("\xFE\xFF", 2)) {
        bom = 2;
        return "UTF-16BE";
    }
    // UTF-16 without a mark still starts its declaration with "<?".
    if (starts("<\0?\0", 4)) return "UTF-16LE";
    if (starts("\0<\0?", 4)) return "UTF-16BE";
    const std::string name = declared(head);
    // A text of single bytes that names a wide encoding is read by its bytes.
    if (istarts(name, "UTF-16") || istarts(name, "UTF-32") || iequals(name, "UCS-2")) return {};
    return name;
}

void Utf8Check::feed(const char* data, size_t size) {
    // Once invalid, the text stays invalid and further pieces are not looked at.
    if (!ok_) return;
    std::string s = tail_ + std::string(data, size);
    tail_.clear();
    // A sequence the piece cuts waits for the next piece.
    size_t cut = s.size();
    // Searches back at most three bytes for the lead byte of the last sequence. A piece ending E2
    // 82 finds E2 at back 2; it needs 3 bytes, so both bytes go to tail_. An ASCII byte or a
    // finished sequence leaves nothing held.
    for (size_t back = 1; back <= 3 && back <= s.size(); ++back) {
        const unsigned char c = static_cast<unsigned char>(s[s.size() - back]);
        if ((c & 0xC0) == 0x80) continue;
        const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (need > back) cut = s.size() - back;
        break;
    }
    tail_ = s.substr(cut);
    s.resize(cut);
    ok_ = valid_utf8(s);
}

TextDecoder::TextDecoder(const std::string& encoding, bool valid_utf8, size_t bom, bool compose)
    : skip_(bom), compose_(compose) {
    // No name with valid bytes gives UTF-8; no name with invalid bytes, or UTF-8 named over
    // invalid bytes, gives windows-1252; any other name is taken as it stands.
    name_ = encoding.empty() || (is_utf8_name(encoding) && !valid_utf8) ? (valid_utf8 ? "UTF-8" : "windows-1252")
                                                                          : encoding;
    dec_ = std::make_unique<QStringDecoder>(name_.c_str());
    if (!dec_->isValid()) {
        name_ = "windows-1252";
        dec_ = std::make_unique<QStringDecoder>(name_.c_str());
    }
}

std::string TextDecoder::utf8_of(const QString& text, bool last) {
    QString all = held_ + text;
    held_.clear();
    if (!compose_) {
        // Half a character waits for its other half.
        if (!last && !all.isEmpty() && all.back().isHighSurrogate()) {
            held_ = all.right(1);
            all.chop(1);
        }
        return all.toStdString();
    }
    // In "abe" followed by a combining acute, the walk stops at the base letter "e", so "ab" is
    // returned and "e" with its mark waits. If the text is marks only, all of it waits.
    if (!last) {
        // Hold back the last letter with the marks after it: more marks may follow.
        qsizetype k = all.size();
        while (k > 0) {
            --k;
            // A surrogate pair is stepped over as one code point, so its combining class is read
            // from the whole character.
            if (all[k].isLowSurrogate() && k > 0) --k;
            const char32_t cp = QStringView(all).mid(k).toUcs4().value(0);
            if (QChar::combiningClass(cp) == 0) break;
        }
        held_ = all.mid(k);
        all.truncate(k);
    }
    return all.normalized(QString::NormalizationForm_C).toStdString();
}

std::string TextDecoder::feed(const char* data, size_t size) {
    // A mark longer than the first piece is skipped across several pieces: with bom 3 and a 2-byte
    // first piece, one byte of the next piece is still skipped.
    const size_t skip = std::min(skip_, size);
    skip_ -= skip;
    const QString text = (*dec_)(QByteArrayView(data + skip, static_cast<qsizetype>(size - skip)));
    return utf8_of(text, false);
}

std::string TextDecoder::finish() {
    // An empty view flushes whatever the decoder still holds, and then everything held back here
    // goes out as well.
    const QString rest = (*dec_)(QByteArrayView());
    return utf8_of(rest, true);
}

TextDecoder decoder_for(QIODevice& dev, bool compose) {
    size_t bom = 0;
    // peek does not move the device, so the mark stays in the stream and is skipped by the decoder
    // through `bom`.
    const std::string name = named_encoding(dev.peek(1024).toStdString(), bom);
    Utf8Check check;
    // Only UTF-8 falls back to Windows-1252, so only then are the bytes checked.
    if (name.empty() || is_utf8_name(name)) {
        const qint64 start = dev.pos();
        // Reads in 1 MiB pieces and stops at the first invalid piece; for any other encoding check
        // is never fed and valid() stays true.
        while (!check.failed()) {
            const QByteArray b = dev.read(1 << 20);
            if (b.isEmpty()) break;
            check.feed(b.constData(), static_cast<size_t>(b.size()));
        }
        dev.seek(start);
    }
    return TextDecoder(name, check.valid(), bom, compose);
}

std::string decode_code_page(const std::string& bytes, unsigned code_page) {
    std::string name = "windows-1252";
    // Page 65001 over bytes that are not UTF-8 stays windows-1252; any other nonzero page tries
    // "windows-N" and then "cpN" (1250 gives "windows-1250" where Qt knows it).
    if (code_page == 65001) {
        if (valid_utf8(bytes)) name = "UTF-8";
    } else if (code_page != 0) {
        for (const std::string& n : {"windows-" + std::to_string(code_page), "cp" + std::to_string(code_page)})
            if (QStringDecoder(n.c_str()).isValid()) {
                name = n;
                break;
            }
    }
    TextDecoder dec(name, name == "UTF-8");
    std::string out = dec.feed(bytes.data(), bytes.size());
    return out + dec.finish();
}

std::string decode_text(const std::string& bytes, bool compose) {
    // fromRawData does not copy, which holds here because `bytes` outlives the buffer; the bytes
    // are then fed directly in one piece.
    QByteArray raw = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer in(&raw);
    in.open(QIODevice::ReadOnly);
    TextDecoder dec = decoder_for(in, compose);
    std::string out = dec.feed(bytes.data(), bytes.size());
    return out + dec.finish();
}

bool read_text_file(const std::string& path, std::string& out) {
    std::string bytes;
    // On failure `out` is left empty.
    out.clear();
    if (!platform::read_file(path, bytes)) return false;
    out = decode_text(bytes);
    return true;
}

}  // namespace str
