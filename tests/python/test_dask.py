"""morvane.dask.convert on real clusters: a LocalCluster of 2 worker
processes, and a scheduler with 2 workers as processes of their own on
127.0.0.1, one of which is killed while it converts. Each gives the files
morvane-text --warc gives."""

import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import archives  # noqa: E402
import distributed  # noqa: E402
import morvane.dask  # noqa: E402


def make_archives(folder):
    return [
        archives.CRAWL,
        archives.damaged_archive(os.path.join(folder, "damaged.warc.gz")),
        archives.many_pages_archive(os.path.join(folder, "many.warc.gz"), 20),
    ]


class DaskConversion(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.dir = self.folder.name
        self.paths = make_archives(self.dir)

    def assert_same_files_as_the_tool(self, out_dir):
        tool_dir = os.path.join(self.dir, "tool")
        for path in self.paths:
            tool = archives.tool_results(path, tool_dir)
            mine = os.path.join(out_dir, os.path.basename(tool))
            self.assertEqual(archives.read_bytes(mine), archives.read_bytes(tool), path)
        self.assertEqual(sorted(os.listdir(out_dir)), sorted(os.listdir(tool_dir)))

    def test_local_cluster_of_two_processes(self):
        out_dir = os.path.join(self.dir, "out")
        with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                      host="127.0.0.1", dashboard_address=None) as cluster:
            with distributed.Client(cluster) as client:
                counts = morvane.dask.convert(self.paths, out_dir, client=client)
        self.assertEqual(list(counts), [os.path.abspath(p) for p in self.paths])
        self.assertEqual(counts[os.path.abspath(self.paths[1])], {"ok": 2, "skipped": 0, "revisit": 0, "failed": 1})
        self.assertEqual(counts[os.path.abspath(self.paths[2])], {"ok": 20, "skipped": 0, "revisit": 0, "failed": 0})
        self.assert_same_files_as_the_tool(out_dir)

    def test_scheduler_and_workers_as_processes_with_one_killed(self):
        # A larger archive, so that a worker is still converting it when killed.
        self.paths.append(archives.many_pages_archive(os.path.join(self.dir, "large.warc.gz"), 300, 2000))
        scheduler_file = os.path.join(self.dir, "scheduler.json")
        processes = []

        def start(command):
            process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       start_new_session=True)
            processes.append(process)
            return process

        def stop_all():
            for process in processes:
                if process.poll() is None:
                    os.killpg(process.pid, signal.SIGTERM)
            for process in processes:
                try:
                    process.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()

        self.addCleanup(stop_all)
        python = "/usr/bin/python3"
        start([python, "-m", "distributed.cli.dask_scheduler", "--host", "127.0.0.1", "--port", "0",
               "--no-dashboard", "--scheduler-file", scheduler_file])
        for _ in range(300):
            if os.path.exists(scheduler_file):
                break
            time.sleep(0.1)
        workers = [start([python, "-m", "distributed.cli.dask_worker", "--scheduler-file", scheduler_file,
                          "--host", "127.0.0.1", "--nthreads", "1", "--no-nanny", "--no-dashboard"])
                   for _ in range(2)]
        out_dir = os.path.join(self.dir, "out")
        with distributed.Client(scheduler_file=scheduler_file, timeout=60) as client:
            client.wait_for_workers(2, timeout=60)
            pids = client.run(os.getpid)
            futures = client.map(morvane.dask._convert_one, [os.path.abspath(self.paths[-1])], out_dir=out_dir,
                                 format="jsonl", pure=False)
            os.makedirs(out_dir, exist_ok=True)
            # Kill the worker that converts the large archive while it works.
            killed = None
            for _ in range(200):
                processing = client.processing()
                busy = [address for address, keys in processing.items() if keys]
                if busy:
                    killed = pids.get(busy[0])
                    break
                time.sleep(0.02)
            self.assertIsNotNone(killed, (processing, pids))
            self.assertFalse(futures[0].done())  # still converting: killed mid-archive
            for worker in workers:
                if worker.pid == killed:
                    os.killpg(worker.pid, signal.SIGKILL)
                    self.assertEqual(worker.wait(timeout=20), -signal.SIGKILL)
            futures[0].result(timeout=240)
            counts = morvane.dask.convert(self.paths, out_dir, client=client)
        self.assertEqual(counts[os.path.abspath(self.paths[-1])], {"ok": 300, "skipped": 0, "revisit": 0, "failed": 0})
        self.assert_same_files_as_the_tool(out_dir)


if __name__ == "__main__":
    unittest.main()
