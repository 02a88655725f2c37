#include "record_iterator.h"

#include "arguments.h"
#include "errors.h"
#include "record.h"
#include "warc/archived_sheets.h"
#include "warc/record_conversion.h"

#include <exception>
#include <optional>

namespace morvane::python {

RecordIterator::RecordIterator(py::handle source, py::handle alone)
{
    if (!PyBool_Check(alone.ptr()))
        raiseWrongType("alone", "a bool", alone);
    const warc::Replay replay = alone.ptr() == Py_True ? warc::Replay::RecordsAlone : warc::Replay::ArchivedSheets;
    std::unique_ptr<archive::ByteSource> bytes;
    std::string error;
    if (isPath(source)) {
        const std::string path = pathBytes(source, "source");
        checkArchiveOpens(path);
        bytes = archive::FileSource::open(path, error);
        if (!bytes)
            raiseArchiveError(error);
    } else {
        bytes = std::make_unique<FileObjectSource>(py::reinterpret_borrow<py::object>(source), raised_);
    }
    {
        py::gil_scoped_release unlocked;
        bytes = warc::findArchivedSheets(std::move(bytes), replay, sheets_, error);
        if (bytes) {
            reader_ = std::make_unique<archive::RecordReader>(std::move(bytes));
            error = reader_->openingError();
        }
    }
    raiseFileObjectException();
    if (!error.empty()) {
        reader_.reset();
        raiseArchiveError(error);
    }
}

RecordIterator::~RecordIterator() = default;

void RecordIterator::refuseWhileRunning() const
{
    if (running_)
        raise(PyExc_ValueError, "the archive's iterator is already running in another thread");
}

py::object RecordIterator::next()
{
    refuseWhileRunning();
    if (!reader_)
        throw py::stop_iteration();
    // The flag is set and read with the lock held: a second thread that
    // comes in while this one reads finds it set.
    running_ = true;
    std::optional<warc::RecordResult> result;
    std::exception_ptr failure;
    {
        py::gil_scoped_release unlocked;
        try {
            if (std::optional<warc::PendingRecord> record = warc::readRecord(*reader_))
                result = warc::convertRecord(std::move(*record), sheets_ ? &*sheets_ : nullptr, &sheetCache_);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    running_ = false;
    if (failure)
        std::rethrow_exception(failure);
    raiseFileObjectException();
    if (!result) {
        close();
        throw py::stop_iteration();
    }
    return py::cast(Record::from(*result));
}

void RecordIterator::raiseFileObjectException()
{
    if (!raised_)
        return;
    py::error_already_set exception = std::move(*raised_);
    raised_.reset();
    close();
    throw exception;
}

void RecordIterator::close()
{
    refuseWhileRunning();
    reader_.reset();
    sheets_.reset();
}

void addRecordIterator(py::module_& module)
{
    py::class_<RecordIterator>(module, "RecordIterator",
                               "The records of one archive, in archive order, as morvane.Record objects: each\n"
                               "read and converted without the interpreter lock when asked for. A context\n"
                               "manager: leaving the `with` block (or close()) lets go of the archive. One\n"
                               "iterator used from two threads at once raises ValueError, as a generator does.")
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", &RecordIterator::next)
        .def("close", &RecordIterator::close,
             "Lets go of the archive (a file object given stays open); the iterator then ends.")
        .def("__enter__", [](py::object self) { return self; })
        .def("__exit__", [](RecordIterator& self, py::args) {
            self.close();
            return false;
        });
    module.attr("RecordIterator").attr("__module__") = "morvane";
    module.def(
        "iter_warc",
        [](py::handle source, py::handle alone) { return std::make_unique<RecordIterator>(source, alone); },
        py::arg("source"), py::kw_only(), py::arg("alone") = false,
        "iter_warc(source, *, alone=False) -> RecordIterator\n\n"
        "The response, resource and revisit records of the WARC archive `source` (plain or gzip, a member per\n"
        "record or one for the whole file) as morvane.Record objects, in archive order, each converted when it is\n"
        "asked for. `source` is a path (str, bytes, os.PathLike) or a binary file object (open(..., 'rb'),\n"
        "gzip.open(...), io.BytesIO, a socket's makefile('rb')), read in blocks from where it stands.\n"
        "A damaged record gives a record with status 'failed' and the reason, and reading goes on.\n\n"
        "The style sheets a page links come from the archive's own records, found in a first pass over it, as\n"
        "a browser replaying the archive finds them (a file object that cannot seek is copied into a temporary\n"
        "file as that pass reads it); alone=True converts each record alone, in one pass, as morvane-text\n"
        "--warc-alone does.\n\n"
        "Raises FileNotFoundError, PermissionError or IsADirectoryError when the path cannot be opened,\n"
        "morvane.ArchiveError when nothing in it can be read, and what the file object raises.");
}

}  // namespace morvane::python
