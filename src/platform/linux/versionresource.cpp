/*
 * Reads the build's version record out of an executable, given as the bytes of one named ELF
 * section. read checks the file's identity bytes and accepts only little-endian files, 32-bit or
 * 64-bit. It then picks the matching header types for findSection. findSection finds the
 * section-name table, then reads each section header in turn until the name matches. Every failure
 * is thrown as a system error: ENOEXEC for a file that is not a readable ELF file, ENODATA when
 * the record is missing or empty.
 */
#include "platform/versionresource.h"

#include "platform/linux/fdio.h"
#include "platform/systemerror.h"

#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// The section the build stores the version record in (see resources/volumetta.version).
constexpr char kSectionName[] = ".volumetta_version";

using fdio::Fd;

// pread keeps the file offset untouched, so the same descriptor can be read at any place in any
// order. A read cut short by a signal is retried.
void readExactly(int fd, void* into, std::size_t size, off_t at) {
    auto* p = static_cast<char*>(into);
    while (size > 0) {
        const ssize_t n = ::pread(fd, p, size, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw osError(errno);
        // Hitting end of file before `size` bytes arrive means the file is shorter than its
        // headers claim.
        if (n == 0)
            throw osError(ENOEXEC);
        p += n;
        size -= static_cast<std::size_t>(n);
        at += n;
    }
}

struct Section {
    std::uint64_t nameOffset, offset, size;
};

template <class Ehdr, class Shdr> std::vector<std::uint8_t> findSection(int fd, off_t fileSize) {
    Ehdr eh;
    readExactly(fd, &eh, sizeof eh, 0);
    // A header size unlike Shdr's would make every index land in the wrong place, so such files
    // are refused.
    if (eh.e_shentsize != sizeof(Shdr) || eh.e_shnum == 0 || eh.e_shstrndx >= eh.e_shnum)
        throw osError(ENODATA);
    auto sectionAt = [&](std::size_t index) {
        Shdr sh;
        readExactly(fd, &sh, sizeof sh, static_cast<off_t>(eh.e_shoff + index * sizeof sh));
        return Section{sh.sh_name, sh.sh_offset, sh.sh_size};
    };
    const Section names = sectionAt(eh.e_shstrndx);
    if (names.offset + names.size > static_cast<std::uint64_t>(fileSize))
        throw osError(ENOEXEC);
    // One extra zero byte ends the table, so strcmp stops even on a last name that has no
    // terminator.
    std::vector<char> strtab(names.size + 1, '\0');
    readExactly(fd, strtab.data(), names.size, static_cast<off_t>(names.offset));
    for (std::size_t i = 0; i < eh.e_shnum; ++i) {
        const Section s = sectionAt(i);
        // Name offsets outside the table are skipped, not read.
        if (s.nameOffset >= names.size || std::strcmp(&strtab[s.nameOffset], kSectionName) != 0)
            continue;
        // Only the first section with the name counts; an empty or out-of-file one is an error,
        // not skipped.
        if (s.size == 0 || s.offset + s.size > static_cast<std::uint64_t>(fileSize))
            throw osError(ENODATA);
        std::vector<std::uint8_t> data(s.size);
        readExactly(fd, data.data(), s.size, static_cast<off_t>(s.offset));
        return data;
    }
    throw osError(ENODATA);
}

class ElfVersionResource final : public VersionResource {
public:
    std::vector<std::uint8_t> read(const std::string& fileName) const override {
        Fd fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
        if (fd.get() < 0)
            throw osError(errno);
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0)
            throw osError(errno);
        unsigned char ident[EI_NIDENT] = {};
        // Files smaller than a 64-bit ELF header (64 bytes) are refused before anything is read.
        if (st.st_size < static_cast<off_t>(sizeof(Elf64_Ehdr)))
            throw osError(ENOEXEC);
        readExactly(fd.get(), ident, sizeof ident, 0);
        if (std::memcmp(ident, ELFMAG, SELFMAG) != 0 || ident[EI_DATA] != ELFDATA2LSB)
            throw osError(ENOEXEC);
        // EI_CLASS picks the header layout; any class other than 64-bit or 32-bit is ENOEXEC.
        if (ident[EI_CLASS] == ELFCLASS64)
            return findSection<Elf64_Ehdr, Elf64_Shdr>(fd.get(), st.st_size);
        if (ident[EI_CLASS] == ELFCLASS32)
            return findSection<Elf32_Ehdr, Elf32_Shdr>(fd.get(), st.st_size);
        throw osError(ENOEXEC);
    }
};

} // namespace

const VersionResource& versionResource() {
    static const ElfVersionResource resource;
    return resource;
}

} // namespace platform
