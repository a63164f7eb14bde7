#pragma once

// The artwork as the build drew it: raw pixels compiled into the program, so
// that showing it costs neither drawing nor decoding at start-up.
namespace zun::artwork_data {

struct RawPicture {
  const unsigned char* bits;  // 32 bits per pixel, rows without padding
  int width;
  int height;
};

extern const RawPicture kBanner;      // opaque, 0xffRRGGBB
extern const RawPicture kIcons[];     // premultiplied ARGB, one per icon size
extern const int kIconCount;

}  // namespace zun::artwork_data
