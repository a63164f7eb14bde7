/*
 * Keeps a path's exact bytes beside a QLineEdit's text as two dynamic properties, and converts
 * between file URLs and byte paths without going through QString. SetPathField stores the bytes
 * and the text they were shown as only when decoding and encoding again would change them. PathOf
 * prefers those bytes while the field still shows that text.
 */
#include "ui/path_field.h"

#include <QLineEdit>
#include <QMimeData>

#include "ui/paths.h"

namespace zun {

namespace {

constexpr const char* kBytesProperty = "zunPathBytes";
constexpr const char* kTextProperty = "zunPathText";

}  // namespace

void SetPathField(QLineEdit* field, const std::string& path) {
  const QString text = FromPath(path);
  field->setText(text);
  // Round-trip test: if encodeName(decodeName(path)) gives back the same bytes, the text alone is
  // enough, and both properties are cleared so bytes from an earlier path don't linger.
  const bool exact = ToPath(text) == path;
  field->setProperty(kBytesProperty, exact ? QVariant() : QVariant(QByteArray::fromStdString(path)));
  field->setProperty(kTextProperty, exact ? QVariant() : QVariant(text));
}

std::string PathOf(const QLineEdit* field) {
  const QVariant bytes = field->property(kBytesProperty);
  // Once the user edits the field, its text no longer equals the kept text, and the typed text
  // wins.
  if (bytes.isValid() && field->property(kTextProperty).toString() == field->text())
    return bytes.toByteArray().toStdString();
  return ToPath(field->text());
}

std::string PathFromUrl(const QUrl& url) {
  if (!url.isLocalFile()) return {};
  // A file URL names a path on this machine only with no host or localhost.
  const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
  return QByteArray::fromPercentEncoding(encoded).toStdString();
}

QUrl UrlFromPath(const std::string& path) {
  const QByteArray encoded =
      QByteArray::fromStdString(path).toPercentEncoding("/!$&'()*+,;=:@-._~");
  return QUrl::fromEncoded(QByteArray("file://") + encoded, QUrl::StrictMode);
}

std::vector<std::string> DroppedPaths(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    std::string path = PathFromUrl(url);
    // URLs that are not local files give an empty path and are skipped.
    if (!path.empty()) paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace zun
