/*
 * Reads a disc image file through libisofs' import into an in-memory IsoImage, then collects its
 * volume id and the bytes of each regular file directly in the root folder. When init, the data
 * source or the import fails, the result is nothing. A file whose stream cannot be opened, or that
 * reads short, is still kept, holding only the bytes read so far.
 */
#pragma once

#include <libisofs/libisofs.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavix::burn::test {

// A disc image read with libisofs' own import, apart from the engine's libisoburn sessions: the
// volume id and the bytes of every file in the root folder.
struct IsoContents {
  std::string volumeId;
  std::map<std::string, std::vector<unsigned char>> files;
};

inline std::optional<IsoContents> ReadIsoImage(const std::string& path) {
  if (iso_init() < 0) return std::nullopt;
  IsoDataSource* source = nullptr;
  if (iso_data_source_new_from_file(path.c_str(), &source) < 0) return std::nullopt;
  IsoReadOpts* options = nullptr;
  iso_read_opts_new(&options, 0);
  IsoImage* image = nullptr;
  iso_image_new("check", &image);
  IsoReadImageFeatures* features = nullptr;
  const int imported = iso_image_import(image, source, options, &features);
  iso_read_opts_free(options);
  std::optional<IsoContents> contents;
  if (imported >= 0) {
    contents.emplace();
    contents->volumeId = iso_image_get_volume_id(image);
    IsoDirIter* iter = nullptr;
    iso_dir_get_children(iso_image_get_root(image), &iter);
    IsoNode* node = nullptr;
    // Only regular files count: folders, links and special nodes in the root are skipped, and
    // nested folders are never descended into.
    while (iso_dir_iter_next(iter, &node) == 1) {
      if (iso_node_get_type(node) != LIBISO_FILE) continue;
      IsoStream* stream = iso_file_get_stream(reinterpret_cast<IsoFile*>(node));
      std::vector<unsigned char> bytes(static_cast<std::size_t>(iso_file_get_size(reinterpret_cast<IsoFile*>(node))));
      std::size_t done = 0;
      if (iso_stream_open(stream) >= 0) {
        while (done < bytes.size()) {
          const int got = iso_stream_read(stream, bytes.data() + done, bytes.size() - done);
          if (got <= 0) break;
          done += static_cast<std::size_t>(got);
        }
        iso_stream_close(stream);
      }
      // A stream that fails to open or stops early leaves the entry shorter than the size the
      // image records.
      bytes.resize(done);
      contents->files[iso_node_get_name(node)] = std::move(bytes);
    }
    iso_dir_iter_free(iter);
    iso_read_image_features_destroy(features);
  }
  iso_image_unref(image);
  iso_data_source_unref(source);
  return contents;
}

}  // namespace tavix::burn::test
