#pragma once

// The artwork as the build drew it: raw pixels compiled into the program, so
// that showing it costs neither drawing nor decoding at start-up.
namespace zun::artwork_data {

struct RawPicture {
  const unsigned char* bits;  // 32 bits per pixel, rows without padding
  int width;
  int height;
};

// A picture kept as PNG: the program carries it without paying memory for it
// until it is asked for.
struct EncodedPicture {
  const unsigned char* png;
  int size;  // bytes
  int width;
};

extern const RawPicture kBanner;   // opaque, 0xffRRGGBB
extern const RawPicture kIcons[];  // premultiplied ARGB, the window's icon sizes
extern const int kIconCount;
extern const EncodedPicture kLargeIcons[];  // the larger icon sizes
extern const int kLargeIconCount;

}  // namespace zun::artwork_data
