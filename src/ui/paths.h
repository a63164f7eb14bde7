#pragma once

#include <QFile>
#include <QString>
#include <string>

namespace zun {

// Paths cross between the window's texts and the tools' bytes here.
inline std::string ToPath(const QString& text) { return QFile::encodeName(text).toStdString(); }
inline QString FromPath(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace zun
