#pragma once

#include <string>
#include <vector>

#include "export/SessionExport.h"

namespace vandrel::test {

// The session names an export file of format holds, in order, read back by
// the file's own rules: the backup's collection titles (a JSON parser), the
// top-level folders of the bookmark file (line by line), the Tab Session
// Manager sessions' names (a JSON parser). Throws when the JSON does not
// parse or lacks them. The list of addresses' and Markdown's "# " lines;
// none for OneTab's list, which holds no names.
std::vector<std::string> ExportedNames(vandrel::ExportFormat format, const std::string& text);

// What the writer of format writes of sessions with stamp, Begin to Finish;
// throws when the stream fails.
std::string WrittenExport(vandrel::ExportFormat format,
                          const std::vector<vandrel::SessionData>& sessions,
                          const vandrel::ExportStamp& stamp = {});

} // namespace vandrel::test
