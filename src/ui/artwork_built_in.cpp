/*
 * Gives back the artwork that the build drew into the program. Raw pixel tables from artwork_data
 * are wrapped as QImages for the banner and the small icons, and the larger sizes are decoded from
 * PNG and added to the same QIcon.
 */
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "ui/artwork.h"
#include "ui/artwork_data.h"

namespace zun {

namespace {

QImage Wrap(const artwork_data::RawPicture& picture, QImage::Format format) {
  // The pixels live in the program's read-only data; nothing is copied here.
  return QImage(picture.bits, picture.width, picture.height, picture.width * 4, format);
}

}  // namespace

QImage BuiltInBanner() { return Wrap(artwork_data::kBanner, QImage::Format_RGB32); }

QIcon BuiltInIcon() {
  QIcon icon = BuiltInWindowIcon();
  for (int i = 0; i < artwork_data::kLargeIconCount; ++i) {
    const artwork_data::EncodedPicture& picture = artwork_data::kLargeIcons[i];
    icon.addPixmap(QPixmap::fromImage(QImage::fromData(picture.png, picture.size, "PNG")));
  }
  return icon;
}

QIcon BuiltInWindowIcon() {
  QIcon icon;
  for (int i = 0; i < artwork_data::kIconCount; ++i)
    icon.addPixmap(
        QPixmap::fromImage(Wrap(artwork_data::kIcons[i], QImage::Format_ARGB32_Premultiplied)));
  return icon;
}

}  // namespace zun
