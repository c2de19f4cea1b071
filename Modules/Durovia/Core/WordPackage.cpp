/*
 * Converts between the bytes of a zip package and its list of named parts, using libzip.
 * ReadPackage opens the bytes in memory, read-only and with consistency checks, and copies each
 * file entry into a TPackagePart in archive order. Any read failure raises the same EInOutError
 * through RaiseNotDocument. WritePackage adds each part, deflated and with a fixed date, to an
 * archive built in a growable memory source, then reads the closed source back as a string.
 * TZipArchive discards an archive that an exception leaves open.
 */
#include "WordPackage.h"

#include <zip.h>

#include <cstddef>
#include <memory>
#include <utility>

#include "CadGlb.h"

namespace durovia {

namespace {

// Office programs date every entry of a package 1980-01-01 00:00, the first
// day a zip archive can name.
constexpr zip_uint16_t kDosDate1980 = (0 << 9) | (1 << 5) | 1;
// In DOS format the date above packs years since 1980 at bit 9, the month at bit 5 and the day at
// bit 0: 0 | 32 | 1 = 33.
constexpr zip_uint16_t kDosMidnight = 0;
// Larger parts than this are not a document of ours.
constexpr zip_uint64_t kMaxPartSize = zip_uint64_t(1) << 30;

// Discarding drops the archive without writing anything, so an archive abandoned on an error
// produces no output.
struct TZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using TZipArchive = std::unique_ptr<zip_t, TZipDiscard>;

// Read the reason before freeing anything, since it belongs to the archive.
std::string ZipErrorText(zip_t* archive) {
    return zip_strerror(archive);
}

}  // namespace

// Whatever libzip reported, the caller gets only this message naming the file.
[[noreturn]] void RaiseNotDocument(const std::string& fileName) {
    throw kadrix::EInOutError(kadrix::Format("Файл \"%s\" не является документом Word", fileName));
}

TPackageParts ReadPackage(std::string_view bytes, const std::string& fileName) {
    // An empty file would open as a new, empty archive.
    if (bytes.empty()) {
        RaiseNotDocument(fileName);
    }
    zip_error_t error;
    zip_error_init(&error);
    // The source reads the caller's bytes in place (freep 0), so they must outlive the archive,
    // which is local.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        RaiseNotDocument(fileName);
    }
    // The archive owns the source once it is open.
    TZipArchive archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    zip_error_fini(&error);
    if (!archive) {
        // A failed open leaves the source with us.
        zip_source_free(source);
        RaiseNotDocument(fileName);
    }
    TPackageParts parts;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        // An entry without a name or size, or larger than 1 GiB (1 << 30 = 1073741824 bytes),
        // rejects the whole package rather than being skipped.
        if (zip_stat_index(archive.get(), index, 0, &stat) != 0 ||
            (stat.valid & ZIP_STAT_NAME) == 0 || (stat.valid & ZIP_STAT_SIZE) == 0 ||
            stat.size > kMaxPartSize) {
            RaiseNotDocument(fileName);
        }
        std::string name = stat.name;
        // Directory entries hold no data.
        if (name.empty() || name.back() == '/') {
            continue;
        }
        zip_file_t* file = zip_fopen_index(archive.get(), index, 0);
        if (file == nullptr) {
            RaiseNotDocument(fileName);
        }
        std::string data(static_cast<std::size_t>(stat.size), '\0');
        const zip_int64_t read = zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        // A short read, such as 10 of 12 bytes, also rejects.
        if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) {
            RaiseNotDocument(fileName);
        }
        parts.push_back({std::move(name), std::move(data)});
    }
    return parts;
}

std::string WritePackage(const TPackageParts& parts) {
    const auto fail = [](const std::string& reason) {
        throw kadrix::EInOutError("Невозможно создать архив документа: " + reason);
    };
    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer that grows as the archive writes into it.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer == nullptr) {
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        fail(reason);
    }
    zip_t* raw = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (raw == nullptr) {
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        zip_source_free(buffer);
        fail(reason);
    }
    zip_error_fini(&error);
    // The buffer must outlive the archive: closing the archive writes into it.
    zip_source_keep(buffer);
    TZipArchive archive(raw);
    // After zip_source_keep, discarding the archive does not free the buffer, so each failure path
    // from here on releases it itself.
    const auto freeBuffer = [&] { zip_source_free(buffer); };
    for (const TPackagePart& part : parts) {
        // The source points into part.Data without copying; zip_close reads it later, so `parts`
        // must stay unchanged until then.
        zip_source_t* data =
            zip_source_buffer(archive.get(), part.Data.data(), part.Data.size(), 0);
        if (data == nullptr) {
            const std::string reason = ZipErrorText(archive.get());
            freeBuffer();
            fail(reason);
        }
        const zip_int64_t index = zip_file_add(archive.get(), part.Name.c_str(), data, 0);
        if (index < 0) {
            // A failed add leaves the source with us.
            zip_source_free(data);
            const std::string reason = ZipErrorText(archive.get());
            freeBuffer();
            fail(reason);
        }
        const auto entry = static_cast<zip_uint64_t>(index);
        // The fixed time makes the output independent of the clock, so equal parts yield equal
        // entries.
        if (zip_set_file_compression(archive.get(), entry, ZIP_CM_DEFLATE, 0) != 0 ||
            zip_file_set_dostime(archive.get(), entry, kDosMidnight, kDosDate1980, 0) != 0) {
            const std::string reason = ZipErrorText(archive.get());
            freeBuffer();
            fail(reason);
        }
    }
    // On failure the archive stays open and TZipArchive discards it.
    if (zip_close(archive.get()) != 0) {
        const std::string reason = ZipErrorText(archive.get());
        freeBuffer();
        fail(reason);
    }
    (void)archive.release();  // closed and freed by zip_close

    std::string bytes;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // After closing, the buffer holds the whole archive; stat gives its size, and opening it reads
    // from the start.
    if (zip_source_stat(buffer, &stat) != 0 || zip_source_open(buffer) != 0) {
        freeBuffer();
        fail("нет данных архива");
    }
    bytes.resize(static_cast<std::size_t>(stat.size));
    const zip_int64_t read = zip_source_read(buffer, bytes.data(), stat.size);
    zip_source_close(buffer);
    freeBuffer();
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) {
        fail("нет данных архива");
    }
    return bytes;
}

}  // namespace durovia
