#pragma once
// One download: http and https only, no redirect from https to http, only a
// 2xx answer counts, the body is taken as sent (no transfer encoding is asked
// for or decoded) and only whole (as long as the server announced, no error
// on the way); it goes to a temporary file beside the target that is renamed
// over it on success, and a target that is a symbolic link is never written.
#include <string>

namespace download {

// -1 when the target now holds the body of a successful answer, 0 otherwise
// (`why` then says what failed).
int download_to_file(const std::string& url, const std::string& target, std::string* why = nullptr);

// Splits the command text at every comma: piece 0 the URL, piece 1 the target.
void parse_command(const std::string& text, std::string& url, std::string& target);

// Replaces `path` with text + CRLF; errors are ignored.
void write_result_file(const std::string& path, const std::string& text);

}  // namespace download
