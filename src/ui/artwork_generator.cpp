// Run at build time: draws the artwork once and writes it as a C++ source of
// raw pixels, which the program is built with.
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

#include "ui/artwork.h"

namespace {

void WriteBits(QTextStream& out, const QString& name, const QImage& image) {
  // alignas(4) lets the program read the bytes as 32-bit pixels; they are written in memory order,
  // 24 to a line.
  out << "alignas(4) const unsigned char " << name << "[] = {";
  const auto* bytes = image.constBits();
  // sizeInBytes counts every row; at 4 bytes per pixel the rows have no padding, which matches
  // what RawPicture expects.
  const qsizetype count = image.sizeInBytes();
  for (qsizetype i = 0; i < count; ++i) {
    if (i % 24 == 0) out << "\n ";
    out << ' ' << static_cast<unsigned>(bytes[i]) << ',';
  }
  out << "\n};\n";
}

QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

void WriteBytes(QTextStream& out, const QString& name, const QByteArray& bytes) {
  out << "const unsigned char " << name << "[] = {";
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (i % 24 == 0) out << "\n ";
    // Casting through unsigned char makes bytes above 127 print as 128 to 255 instead of as
    // negative numbers.
    out << ' ' << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ',';
  }
  out << "\n};\n";
}

}  // namespace

int main(int argc, char* argv[]) {
  // Created before anything else, since drawing text with QFont needs a QGuiApplication.
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
  QTextStream out(&file);
  out << "// Drawn at build time by zun_artwork_generator.\n"
         "#include \"ui/artwork_data.h\"\n\nnamespace zun::artwork_data {\n\nnamespace {\n";
  // DrawBanner gives 24-bit pixels, so the banner is converted back to 4 bytes per pixel
  // (0xffRRGGBB), as kBanner's readers expect.
  const QImage banner = zun::DrawBanner().convertToFormat(QImage::Format_RGB32);
  WriteBits(out, QStringLiteral("kBannerBits"), banner);
  const QImage icon = zun::DrawAppIcon().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QList<int> small;
  QList<int> large;
  QList<qsizetype> pngSizes;
  for (int size : zun::kIconSizes) {
    const QImage scaled = size == icon.width() ? icon
                                               : icon.scaled(size, size, Qt::IgnoreAspectRatio,
                                                             Qt::SmoothTransformation);
    // With kIconSizes, 16, 32 and 48 become raw tables, and 64, 128 and 256 become PNG.
    if (size <= zun::kLargestWindowIconSize) {
      WriteBits(out, QStringLiteral("kIconBits%1").arg(size), scaled);
      small << size;
    } else {
      const QByteArray png = Png(scaled);
      WriteBytes(out, QStringLiteral("kIconPng%1").arg(size), png);
      large << size;
      pngSizes << png.size();
    }
  }
  // The tables sit in an anonymous namespace, so only the descriptors and counts below can be seen
  // by the program.
  out << "\n}  // namespace\n\nconst RawPicture kBanner = {kBannerBits, " << banner.width() << ", "
      << banner.height() << "};\nconst RawPicture kIcons[] = {\n";
  for (int size : small) out << "    {kIconBits" << size << ", " << size << ", " << size << "},\n";
  out << "};\nconst int kIconCount = " << small.size()
      << ";\nconst EncodedPicture kLargeIcons[] = {\n";
  // large and pngSizes were filled in the same loop, so index i refers to the same icon in both.
  for (qsizetype i = 0; i < large.size(); ++i)
    out << "    {kIconPng" << large[i] << ", " << pngSizes[i] << ", " << large[i] << "},\n";
  out << "};\nconst int kLargeIconCount = " << large.size()
      << ";\n\n}  // namespace zun::artwork_data\n";
  out.flush();
  // Returns 1 if any write to the file failed.
  return file.error() == QFile::NoError ? 0 : 1;
}
