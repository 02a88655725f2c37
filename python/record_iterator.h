#pragma once
// The records of one archive, one at a time, each read and converted
// without the interpreter lock. Used from two threads at once it raises
// ValueError, as a generator does, and never reads a record twice.

#include "archive/record_reader.h"
#include "file_object_source.h"
#include "render/css/sheet_cache.h"
#include "warc/archived_sheets.h"

#include <pybind11/pybind11.h>

#include <memory>
#include <optional>

namespace morvane::python {

namespace py = pybind11;

class RecordIterator {
public:
    // `source`: a path (str, bytes, os.PathLike) or a binary file object.
    // The style sheets a page links come from the archive's own records,
    // found in a first pass, unless `alone`.
    RecordIterator(py::handle source, py::handle alone);
    ~RecordIterator();
    RecordIterator(const RecordIterator&) = delete;
    RecordIterator& operator=(const RecordIterator&) = delete;

    // The next record (a morvane.Record); StopIteration at the end.
    py::object next();
    // Lets go of the archive (a file object given stays open); the
    // iterator then ends.
    void close();

private:
    void refuseWhileRunning() const;
    // Raises what the file object raised, if it did.
    void raiseFileObjectException();

    std::optional<py::error_already_set> raised_;  // by a file object, outliving what reads it
    std::optional<warc::ArchivedSheets> sheets_;   // none: each record alone
    render::css::SheetCache sheetCache_;           // the sheets compiled for the records before
    std::unique_ptr<archive::RecordReader> reader_;
    bool running_ = false;  // a thread is in next(), without the lock
};

// Adds the type and iter_warc() to `module`.
void addRecordIterator(py::module_& module);

}  // namespace morvane::python
