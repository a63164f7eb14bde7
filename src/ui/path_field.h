#pragma once

#include <QString>
#include <QUrl>
#include <string>
#include <vector>

class QLineEdit;
class QMimeData;

namespace zun {

// A file name need not be valid UTF-8, and Qt's text cannot hold every byte
// string; the exact bytes of a path set from outside (a drop, the command
// line) are kept beside the field's text and used while the text is unchanged.
void SetPathField(QLineEdit* field, const std::string& path);
// The path the field names: its kept bytes, or its text as typed.
std::string PathOf(const QLineEdit* field);

// A local file's path from a URL's percent-decoded bytes, never through text;
// empty for a URL that is not a local file.
std::string PathFromUrl(const QUrl& url);
// A file URL that carries the path's exact bytes.
QUrl UrlFromPath(const std::string& path);

// The local files a drag from a file manager carries, in order, as bytes.
std::vector<std::string> DroppedPaths(const QMimeData* data);

}  // namespace zun
