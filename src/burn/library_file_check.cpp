/*
 * Checks a file before it is handed to the loader. LibraryFileProblem opens the path as a regular
 * file, then Problem inspects the descriptor: it reads the ELF header and program-header table
 * with ReadAt and tests each range with Inside against the size fstat reports. The first failed
 * test becomes the returned text, prefixed by the path, and an empty string means every test
 * passed.
 */
#include "burn/library_file_check.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/error_text.h"
#include "platform/regular_file.h"

namespace tavix::burn {
namespace {

#if defined(__LP64__)
using ElfHeader = Elf64_Ehdr;
using ProgramHeader = Elf64_Phdr;
constexpr unsigned char kElfClass = ELFCLASS64;
#else
using ElfHeader = Elf32_Ehdr;
using ProgramHeader = Elf32_Phdr;
constexpr unsigned char kElfClass = ELFCLASS32;
#endif

// The most program headers a library of ours has is a dozen; this bounds the read.
constexpr std::size_t kMostProgramHeaders = 256;

// Reads exactly size bytes starting at offset at, retrying after EINTR and continuing after short
// reads; an error or end of file before size bytes gives false, possibly leaving the buffer partly
// filled.
bool ReadAt(int fd, void* into, std::size_t size, off_t at) {
  auto* bytes = static_cast<unsigned char*>(into);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = pread(fd, bytes + done, size - done, at + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

// True when [offset, offset + size) lies inside a file of `fileSize` bytes.
bool Inside(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize) {
  // Subtracts instead of adding so offset + size cannot wrap: with fileSize 100, offset 90 and
  // size 20 give 20 <= 10, false; offset 200 fails the first test before fileSize - offset is
  // computed.
  return offset <= fileSize && size <= fileSize - offset;
}

std::string Problem(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return tavix::platform::errorText(errno);
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  const auto fileSize = static_cast<std::uint64_t>(info.st_size);
  ElfHeader header{};
  // The size test comes first so a short file is refused without a read, and a failed read gets
  // the same text.
  if (fileSize < sizeof header || !ReadAt(fd, &header, sizeof header, 0)) return "too short for an ELF header";
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return "not an ELF file";
  if (header.e_ident[EI_CLASS] != kElfClass) return "an ELF file of another class";
  if (header.e_phentsize != sizeof(ProgramHeader) || header.e_phnum == 0 || header.e_phnum > kMostProgramHeaders)
    return "unexpected program headers";
  // Widened to 64 bits before multiplying; with at most 256 entries the product stays small.
  const std::uint64_t tableSize = std::uint64_t{header.e_phnum} * sizeof(ProgramHeader);
  if (!Inside(header.e_phoff, tableSize, fileSize)) return "program headers lie past the end of the file";
  std::vector<ProgramHeader> headers(header.e_phnum);
  if (!ReadAt(fd, headers.data(), tableSize, static_cast<off_t>(header.e_phoff))) return "unreadable program headers";
  for (const ProgramHeader& segment : headers)
    if (!Inside(segment.p_offset, segment.p_filesz, fileSize)) return "a segment lies past the end of the file";
  return {};
}

}  // namespace

std::string LibraryFileProblem(const std::string& path) {
  const tavix::platform::RegularFile file(path);
  if (file.status() == tavix::platform::RegularFile::Open::kNotRegular) return path + ": not a regular file";
  if (!file.isOpen()) return path + ": " + tavix::platform::errorText(file.error());
  const std::string problem = Problem(file.fd());
  // An empty problem is passed through unchanged, so success stays the empty string rather than
  // the path plus a separator.
  return problem.empty() ? problem : path + ": " + problem;
}

}  // namespace tavix::burn
