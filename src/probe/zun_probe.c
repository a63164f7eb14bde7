/* zun-probe: reads the headers of the media files it is given, one after the
 * other in one process, and prints one line per file as soon as that file is
 * done, so that a caller can check hundreds of files for the price of one
 * process start. A file that hangs or crashes it costs the caller a restart
 * after that file, never the caller itself.
 *
 *   zun-probe [-k SIZE:MTIME] FILE [[-k SIZE:MTIME] FILE ...]
 *
 * "-k" gives what the caller already knows of the next file (its size and its
 * modification time in nanoseconds); when the file is unchanged, it is not
 * read again. Every other argument is a file, whatever it starts with.
 *
 * One line per file, N counting the files from 0:
 *   N same                                   unchanged since the caller's -k
 *   N media SIZE MTIME DURATION W H TYPES    DURATION in seconds or N/A; W and
 *                                            H of stream 0 when it is a picture
 *                                            (else 0 0); TYPES like video,audio
 *                                            or - for none
 *   N unreadable SIZE MTIME MESSAGE          not media we can read
 *   N special KIND                           not a regular file: nothing read
 *   N missing MESSAGE                        cannot even be looked at
 */
#define _GNU_SOURCE
#include <errno.h>
#include <inttypes.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

static int64_t ModifiedNs(const struct stat* st) {
  return (int64_t)st->st_mtim.tv_sec * 1000000000 + (int64_t)st->st_mtim.tv_nsec;
}

static const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "directory";
  if (S_ISFIFO(mode)) return "fifo";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "device";
  if (S_ISSOCK(mode)) return "socket";
  return "other";
}

/* Messages end the line; nothing in them may start another. */
static void PrintMessage(const char* text) {
  for (; *text; ++text) putchar(*text == '\n' || *text == '\r' ? ' ' : *text);
  putchar('\n');
}

static void PrintError(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE];
  av_strerror(error, text, sizeof text);
  PrintMessage(text);
}

static void Probe(int index, const char* path, const char* known) {
  struct stat st;
  if (stat(path, &st) != 0) {
    printf("%d missing ", index);
    PrintMessage(strerror(errno));
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    /* A FIFO or a device would block the reader, or never end. */
    printf("%d special %s\n", index, KindOf(st.st_mode));
    return;
  }
  const intmax_t size = (intmax_t)st.st_size;
  const int64_t modified = ModifiedNs(&st);
  if (known) {
    intmax_t knownSize = -1;
    int64_t knownModified = -1;
    if (sscanf(known, "%jd:%" SCNd64, &knownSize, &knownModified) == 2 && knownSize == size &&
        knownModified == modified) {
      printf("%d same\n", index);
      return;
    }
  }

  /* Only the file itself: a playlist in it must not make us fetch anything. */
  char* url = malloc(strlen(path) + sizeof "file:");
  if (!url) {
    printf("%d unreadable %jd %" PRId64 " out of memory\n", index, size, modified);
    return;
  }
  strcpy(url, "file:");
  strcat(url, path);
  AVDictionary* options = NULL;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  AVFormatContext* context = NULL;
  int error = avformat_open_input(&context, url, NULL, &options);
  av_dict_free(&options);
  free(url);
  if (error >= 0) error = avformat_find_stream_info(context, NULL);
  if (error < 0) {
    printf("%d unreadable %jd %" PRId64 " ", index, size, modified);
    PrintError(error);
    avformat_close_input(&context);
    return;
  }

  printf("%d media %jd %" PRId64 " ", index, size, modified);
  if (context->duration != AV_NOPTS_VALUE && context->duration >= 0)
    printf("%.6f ", (double)context->duration / AV_TIME_BASE);
  else
    printf("N/A ");
  int width = 0;
  int height = 0;
  if (context->nb_streams > 0 && context->streams[0]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
    width = context->streams[0]->codecpar->width;
    height = context->streams[0]->codecpar->height;
  }
  printf("%d %d ", width, height);
  if (context->nb_streams == 0) putchar('-');
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    const char* type = av_get_media_type_string(context->streams[i]->codecpar->codec_type);
    printf("%s%s", i ? "," : "", type ? type : "unknown");
  }
  putchar('\n');
  avformat_close_input(&context);
}

int main(int argc, char** argv) {
  av_log_set_level(AV_LOG_QUIET);
  /* The decoders that read the first frames of each file allocate the same
   * large buffers for every file. Kept by malloc rather than handed back to
   * the system after each file, they cost no fresh (zeroed) pages the next
   * time, which is most of the time a file takes. */
  mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
  int index = 0;
  const char* known = NULL;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "-k") == 0 && i + 1 < argc) {
      known = argv[++i];
      continue;
    }
    Probe(index++, argv[i], known);
    known = NULL;
    /* The caller reads each line as it comes; a crash on the next file must
     * not take this one's answer with it. */
    fflush(stdout);
  }
  return 0;
}
