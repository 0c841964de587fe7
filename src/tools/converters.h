#pragma once
// The KML and GPX converters without their windows: the input is cut into
// numbered piece files in the temp folder (bounded memory), the pieces are read
// back one by one and their placemarks or segments appended to the .mp output.
// The window's part (questions, notices, progress) comes in through Ui.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/mpwriter.h"

namespace platform {
class FileReplacement;
}

namespace tools {

struct ConverterUi {
    std::function<void(double fraction)> progress;               // 0..1 of the conversion
    std::function<void(const std::string& text)> message;        // an OK box
    std::function<int(const std::string& text)> ask;             // Yes/No/Cancel: 6 Yes, 7 No, 2 Cancel
    std::function<void(const std::string& new_type)> type_cut;   // the GPX line type was cut
};

// What the two converters share: the piece files and the output.
class Converter {
public:
    Converter();
    virtual ~Converter();
    std::string temp_dir;  // where the piece files "0", "1", ... go
    size_t piece_size = 0;
    ConverterUi ui;
    Counters counters;
    int piece_count = 1;  // the pieces of the last cut

    // Cuts the input into piece files of UTF-8 text (the input read in the
    // encoding it names, see str::TextDecoder); each piece ends where
    // piece_end says and the rest goes on into the next piece. False when
    // the input cannot be read. A piece that cannot be written stops the cut;
    // the conversion then reports it instead of writing the output.
    bool loadbinary(const std::string& in);
    // The report of a finished conversion ("Created" and the counts).
    std::string report(const std::string& created_word, const std::string& out, const std::string& lines_word) const;
    // True when the last conversion wrote its output over `out`.
    bool output_made() const { return made_; }

protected:
    // Where a piece of `text` ends (the rest goes on into the next piece);
    // npos keeps all of it. `last`: no more input follows.
    virtual size_t piece_end(const std::string& text, bool last) const = 0;
    // Deletes the stale pieces before a cut.
    virtual int stale_pieces() const { return 21; }
    std::string piece_path(int i) const;
    std::string loadtext(int i) const;
    // Starts the output: the blocks go to a new file beside `out`, which
    // replaces `out` only when the conversion has written it whole. False (the
    // reason kept for the report) when `out` cannot be replaced: a name Windows
    // refuses, a folder of that name, or no file can be made in its folder.
    bool begin_output(const std::string& out);
    // Appends a block to the output; the first failure is kept for the report
    // and the blocks after it are not written.
    void append(const std::string& text);
    // Puts the output into the code page its header declares, over `out`, and
    // names the labels no code page could hold with the others. After a failed
    // write `out` keeps what it held before; so it does when no section
    // followed the header (the input held no data).
    void finish_output(const std::string& out);
    // The notice of a conversion that found nothing to convert; `out` was left as it was.
    std::string no_data_notice() const;
    // The line that counts the placemarks left out ("" when none).
    std::string left_out_line() const;
    std::string first_error_;
    int blocks_ = 0;        // blocks appended to the output, the header first
    bool made_ = false;     // the last conversion replaced `out`
    std::unique_ptr<platform::FileReplacement> staged_;  // the output while it is written
    std::string out_;
    int pieces_written_ = 0;  // pieces of the last cut that hold text
    std::string cut_error_;   // the piece file the last cut could not write
    long tail_left_out_ = 0;  // placemarks opened after the last piece's end, never closed
};

class KmlConverter : public Converter {
public:
    KmlConverter() { piece_size = 8867340; }
    // A placemark longer than a piece is carried whole into the next piece
    // while the text held stays below this many pieces (some 35 MB, a line of
    // about a million points); a longer one is left out and counted.
    static constexpr size_t kLongestPlacemark = 4;
    KmlBoxes boxes;
    // Converts the pieces of the last cut into `out` (header first). True when
    // something failed; `error` then holds the first failure. A file without a
    // placemark to convert leaves `out` as it was and says so.
    bool parse(const std::string& out, std::string& error);
    // The label of one placemark (its text in lower case).
    static std::string placemark_label(const std::string& part);

protected:
    // After the last "</placemark>"; what follows the last one in the input is
    // dropped. A piece that ends no placemark ends before the last one it opens.
    size_t piece_end(const std::string& text, bool last) const override;
};

class GpxConverter : public Converter {
public:
    GpxConverter() { piece_size = 17734684; }
    std::string line_type;       // Text1(0); the cut of a four-digit type is kept here
    std::string start_type, half_type, finish_type;
    bool add_pois = false;       // Check3
    bool polygon = false;        // Check2
    bool override_on = false;    // Check1
    std::string override_label;  // Text4
    std::string label;           // the answer to the last label question
    // Converts the pieces of the last cut into `out`. False when the conversion
    // ended early (no route or track, or a segment without points: a box said
    // so) or when something could not be written (`error`). A conversion that
    // wrote no section leaves `out` as it was and says so.
    bool parsegpx(const std::string& out, std::string& error);
    static double distance(double lat1, double lon1, double lat2, double lon2, const std::string& unit);
    // The point ("lat,lon") where the running length first exceeds half the
    // segment's length; "" when it never does.
    static std::string checkhalf(const std::vector<std::pair<std::string, std::string>>& points, float length);

protected:
    // After the last "</trkseg>" or "</rte>"; a piece that closes none (one
    // long segment) ends before its last point, or before the segment, route
    // or track that point opens, so no point is cut. The last piece keeps all
    // its text.
    size_t piece_end(const std::string& text, bool last) const override;
    int stale_pieces() const override { return 0; }
    void append_poi(const std::string& point, const std::string& type, const std::string& name);
};

}  // namespace tools
