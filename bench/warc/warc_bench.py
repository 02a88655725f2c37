#!/usr/bin/python3
"""Whole runs over crawl archives, in CPU time (user + system of the
processes that do the work), over the corpus pages wrapped in WARC response
records, each page's <style> blocks moved into sheets it links, as most
sites write theirs (beside the files; as records of their own after the
page in the archive, as wget -p writes them):
  - a gzip WARC (a member per record) against the same pages as files and
    the same WARC uncompressed, and the peak memory of converting it against
    an archive 8 times as large;
  - morvane-text --warc -j 2 against -j 1 on one archive (wall time);
  - the Python module's convert_warc, and its iter_warc giving Record
    objects, against morvane-text --warc -j 1;
  - morvane.dask.convert on 2 worker processes against 1 (wall time).
Usage: PYTHONPATH=build/python /usr/bin/python3 bench/warc/warc_bench.py BUILD [COPIES]
(the corpus from $MORVANE_CORPUS, else ../shared/corpus; COPIES of each page,
6 by default). Runs each measurement 3 times and keeps the best.

Wall-time speed-ups need a quiet machine: the kernel shares the processors
equally between sessions, so a run with two threads gets no more of them than
one with one thread while other sessions are busy. Each parallel run therefore
also prints, per thread or worker, its CPU time, its time waiting for a
processor and its time blocked (waiting for a lock, the interpreter lock or
the other threads): blocked time near zero means nothing serialises the work,
whatever the wall time says."""

import gzip
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def corpus_pages():
    corpus = os.environ.get("MORVANE_CORPUS", os.path.join(HERE, "..", "..", "..", "shared", "corpus"))
    folder = os.path.join(corpus, "pages")
    return [os.path.join(folder, name, "source.html") for name in sorted(os.listdir(folder))
            if os.path.isfile(os.path.join(folder, name, "source.html"))]


STYLE = re.compile(rb"<style\b([^>]*)>(.*?)</style\s*>", re.I | re.S)


def with_linked_sheets(index, page):
    """The page with each <style> block moved into a sheet of its own, linked where it stood:
    (page, [(sheet name, sheet)])."""
    sheets = []

    def link(match):
        name = "sheet-%d-%d.css" % (index, len(sheets))
        sheets.append((name, match.group(2)))
        return b'<link rel="stylesheet"' + match.group(1) + b' href="' + name.encode() + b'">'

    return STYLE.sub(link, page), sheets


def response_record(number, url, body, content_type=b"text/html"):
    head = (b"HTTP/1.1 200 OK\r\nContent-Type: " + content_type + b"\r\nContent-Length: " + str(len(body)).encode() +
            b"\r\n\r\n")
    block = head + body
    return (b"WARC/1.0\r\nWARC-Type: response\r\nWARC-Record-ID: <urn:bench:%d>\r\n" % number +
            b"WARC-Target-URI: " + url.encode() + b"\r\nWARC-Date: 2024-01-01T00:00:00Z\r\n"
            b"Content-Type: application/http; msgtype=response\r\nContent-Length: " + str(len(block)).encode() +
            b"\r\n\r\n" + block + b"\r\n\r\n")


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def self_cpu():
    usage = resource.getrusage(resource.RUSAGE_SELF)
    return usage.ru_utime + usage.ru_stime


def thread_times(path):
    """(CPU, waiting for a processor) seconds of a thread, from /proc/.../schedstat."""
    cpu, waiting, _ = open(path).read().split()
    return int(cpu) / 1e9, int(waiting) / 1e9


def print_threads(label, threads):
    """threads: (wall, cpu, waiting) per thread or worker."""
    for wall, cpu, waiting in threads:
        print("    %s: wall %.2f s, CPU %.2f s, waiting for a processor %.2f s, blocked %.2f s" %
              (label, wall, cpu, waiting, max(0.0, wall - cpu - waiting)))


def run_tool_threads(arguments):
    """Runs morvane-text and samples its threads' times until it ends."""
    process = subprocess.Popen(arguments, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seen = {}
    while process.poll() is None:
        try:
            tasks = os.listdir("/proc/%d/task" % process.pid)
        except OSError:
            break
        now = time.monotonic()
        for task in tasks:
            try:
                cpu, waiting = thread_times("/proc/%d/task/%s/schedstat" % (process.pid, task))
            except OSError:
                continue
            started = seen.get(task, (now,))[0]
            seen[task] = (started, now, cpu, waiting)
        time.sleep(0.002)
    return [(last - first, cpu, waiting) for first, last, cpu, waiting in seen.values()]


def best_of(runs, measure):
    return min(measure() for _ in range(runs))


def run_tool(arguments):
    """(CPU seconds, wall seconds) of one morvane-text run."""
    cpu, wall = children_cpu(), time.monotonic()
    subprocess.run(arguments, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return children_cpu() - cpu, time.monotonic() - wall


def write_archive(path, pages, copies):
    """The pages as response records, each followed by its sheets the first time: the number of records."""
    number = 0
    with open(path, "wb") as out:
        for copy in range(copies):
            for i, (body, sheets) in enumerate(pages):
                number += 1
                url = "http://bench.test/page-%d-%d.html" % (copy, i)
                out.write(gzip.compress(response_record(number, url, body), compresslevel=6, mtime=0))
                for sheet_name, sheet in sheets if copy == 0 else []:
                    number += 1
                    record = response_record(number, "http://bench.test/" + sheet_name, sheet, b"text/css")
                    out.write(gzip.compress(record, compresslevel=6, mtime=0))
    return number


def run_tool_peak(arguments):
    """The peak resident memory, in MB, of one morvane-text run."""
    process = subprocess.Popen(arguments, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        raise RuntimeError("%s failed" % " ".join(arguments))
    return usage.ru_maxrss / 1024


def texts_by_url(result):
    import json
    with gzip.open(result, "rt", encoding="utf-8") as lines:
        return {r["url"]: r.get("text") for r in map(json.loads, lines)}


def convert_timed(archive, result):
    """A Dask task: converts one archive, gives its worker's times."""
    import morvane
    cpu, waiting = thread_times("/proc/thread-self/schedstat")
    started = time.monotonic()
    morvane.convert_warc(archive, result)
    cpu_end, waiting_end = thread_times("/proc/thread-self/schedstat")
    return os.getpid(), time.monotonic() - started, cpu_end - cpu, waiting_end - waiting


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    copies = int(sys.argv[2]) if len(sys.argv) > 2 else 6
    tool = os.path.join(build, "bin", "morvane-text")
    work = tempfile.mkdtemp(prefix="warc-bench-")
    try:
        pages = [with_linked_sheets(i, open(p, "rb").read()) for i, p in enumerate(corpus_pages())]
        files = os.path.join(work, "files")
        os.makedirs(files)
        for _, sheets in pages:
            for name, sheet in sheets:
                with open(os.path.join(files, name), "wb") as f:
                    f.write(sheet)
        for copy in range(copies):
            for i, (body, _) in enumerate(pages):
                with open(os.path.join(files, "page-%d-%d.html" % (copy, i)), "wb") as f:
                    f.write(body)
        archive = os.path.join(work, "pages.warc.gz")
        number = write_archive(archive, pages, copies)
        plain = os.path.join(work, "pages.warc")
        with gzip.open(archive, "rb") as members, open(plain, "wb") as out_plain:
            shutil.copyfileobj(members, out_plain)
        names = sorted(os.path.join(files, n) for n in os.listdir(files) if n.endswith(".html"))
        megabytes = sum(len(p) for p, _ in pages) * copies / 1e6
        sheet_megabytes = sum(len(s) for _, sheets in pages for _, s in sheets) / 1e6
        print("%d pages, %.1f MB of HTML, %.1f MB of sheets; archive %.1f MB gzip, %d records" %
              (len(names), megabytes, sheet_megabytes, os.path.getsize(archive) / 1e6, number))

        out = os.path.join(work, "out")
        os.makedirs(out)
        # In turns, so that a busy spell of the shared machine weighs on each alike.
        alone = os.path.join(work, "alone")
        runs = {"files": [tool, "-q", "-j", "1", "-o", out] + names,
                "warc": [tool, "--warc", "-j", "1", "-o", out, archive],
                "alone": [tool, "--warc-alone", "-j", "1", "-o", alone, archive],
                "plain": [tool, "--warc", "-j", "1", "-o", os.path.join(work, "plain-out"), plain]}
        best = {}
        for _ in range(5):
            for key, arguments in runs.items():
                best[key] = min(best.get(key, float("inf")), run_tool(arguments)[0])
        as_files, warc_1 = best["files"], best["warc"]
        print("CPU: files %.2f s, gzip WARC %.2f s: WARC/files = %.3f (target <= 1.15); --warc-alone %.2f s; "
              "the WARC uncompressed %.2f s" % (as_files, warc_1, warc_1 / as_files, best["alone"], best["plain"]))
        from_archive = texts_by_url(os.path.join(out, "pages.jsonl.gz"))
        without_sheets = texts_by_url(os.path.join(alone, "pages.jsonl.gz"))
        same = changed = 0
        for name in names:
            url = "http://bench.test/" + os.path.basename(name)
            same += from_archive[url] == open(os.path.join(out, os.path.basename(name)[:-5] + ".txt"),
                                              encoding="utf-8").read()
            changed += from_archive[url] != without_sheets[url]
        print("pages whose text from the archive is their text as files: %d of %d (the others declare no charset,\n"
              "    and a page from the network is not guessed to be UTF-8); whose sheets change their text: %d" %
              (same, len(names), changed))

        large = os.path.join(work, "large.warc.gz")
        write_archive(large, pages, 8 * copies)
        peak = run_tool_peak([tool, "--warc", "-j", "1", "-o", out, archive])
        peak_large = run_tool_peak([tool, "--warc", "-j", "1", "-o", out, large])
        print("memory: peak %.0f MB over the archive, %.0f MB over one 8 times as large (%.1f MB gzip)" %
              (peak, peak_large, os.path.getsize(large) / 1e6))

        wall_1 = best_of(3, lambda: run_tool([tool, "--warc", "-j", "1", "-o", out, archive])[1])
        wall_2 = best_of(3, lambda: run_tool([tool, "--warc", "-j", "2", "-o", out, archive])[1])
        print("wall: -j 1 %.2f s, -j 2 %.2f s: speed-up %.2f (target >= 1.8; %d processors, shared)" %
              (wall_1, wall_2, wall_1 / wall_2, os.cpu_count()))
        print_threads("-j 2 thread", run_tool_threads([tool, "--warc", "-j", "2", "-o", out, archive]))

        import morvane

        def python_run():
            cpu = self_cpu()
            morvane.convert_warc(archive, os.path.join(out, "python.jsonl.gz"))
            return self_cpu() - cpu

        def records_run():
            cpu = self_cpu()
            with morvane.iter_warc(archive) as records:
                for record in records:
                    record.text
            return self_cpu() - cpu

        python_cpu = best_of(3, python_run)
        records_cpu = best_of(3, records_run)
        print("CPU: morvane-text --warc %.2f s, Python convert_warc %.2f s: Python/tool = %.3f (target <= 1.10)" %
              (warc_1, python_cpu, python_cpu / warc_1))
        print("CPU: Python iter_warc, each record's text taken from its Record, %.2f s: Python/tool = %.3f "
              "(target <= 1.10)" % (records_cpu, records_cpu / warc_1))

        import threading
        page = pages[0][0]
        one_thread_pages = 200

        def thread_run(threads, times=None):
            def work():
                cpu, waiting = thread_times("/proc/thread-self/schedstat")
                started = time.monotonic()
                for _ in range(one_thread_pages):
                    morvane.text(page)
                cpu_end, waiting_end = thread_times("/proc/thread-self/schedstat")
                if times is not None:
                    times.append((time.monotonic() - started, cpu_end - cpu, waiting_end - waiting))
            started = time.monotonic()
            running = [threading.Thread(target=work) for _ in range(threads)]
            for t in running:
                t.start()
            for t in running:
                t.join()
            return time.monotonic() - started

        t1 = best_of(3, lambda: thread_run(1))
        t2 = best_of(3, lambda: thread_run(2))
        print("wall: morvane.text on 1 thread %.2f s, the same work on each of 2 threads %.2f s: throughput %.2fx" %
              (t1, t2, 2 * t1 / t2))
        times = []
        thread_run(2, times)
        print_threads("morvane.text thread", times)

        import distributed
        import morvane.dask
        parts = []
        for k in range(4):
            part = os.path.join(work, "part-%d.warc.gz" % k)
            shutil.copy(archive, part)
            parts.append(part)

        def dask_run(workers):
            with distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                          host="127.0.0.1", dashboard_address=None) as cluster:
                with distributed.Client(cluster) as client:
                    started = time.monotonic()
                    morvane.dask.convert(parts, os.path.join(work, "dask-out"), client=client)
                    return time.monotonic() - started

        d1 = best_of(2, lambda: dask_run(1))
        d2 = best_of(2, lambda: dask_run(2))
        print("wall: Dask 1 worker %.2f s, 2 workers %.2f s: speed-up %.2f (target >= 1.7)" % (d1, d2, d1 / d2))
        with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                      host="127.0.0.1", dashboard_address=None) as cluster:
            with distributed.Client(cluster) as client:
                results = os.path.join(work, "timed-%d.jsonl.gz")
                tasks = client.gather(client.map(convert_timed, parts, [results % k for k in range(len(parts))],
                                                 pure=False))
        workers = {}
        for pid, wall, cpu, waiting in tasks:
            total = workers.setdefault(pid, [0.0, 0.0, 0.0])
            total[0] += wall
            total[1] += cpu
            total[2] += waiting
        print_threads("Dask worker (its tasks)", workers.values())
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
