"""Converting many crawl archives on a Dask cluster: one task per archive,
each writing its own result file whole, the same file morvane-text --warc
writes. Workers receive file paths, never page bytes; a task whose worker
dies runs again elsewhere, and its file is put in place once."""

import os

from . import _morvane


def _convert_one(archive, out_dir, format):
    result = os.path.join(out_dir, _morvane.result_file_name(os.path.basename(archive), format))
    counts = _morvane.convert_warc(archive, result, format)
    return archive, counts


def convert(paths, out_dir, client=None, format="jsonl"):
    """Converts the archives `paths` into `out_dir` on the cluster of `client`
    (None: the current client, or else a LocalCluster started for this call
    and stopped after it). Returns {archive: {"ok": n, "skipped": n,
    "revisit": n, "failed": n}}; an archive that cannot be read raises
    ValueError once the others are done."""
    import distributed

    paths = [os.path.abspath(p) for p in paths]
    out_dir = os.path.abspath(out_dir)
    os.makedirs(out_dir, exist_ok=True)
    own = None
    if client is None:
        try:
            client = distributed.get_client()
        except ValueError:
            own = distributed.Client(distributed.LocalCluster(threads_per_worker=1))
            client = own
    try:
        # pure=False: converting again (after a worker died) is a new task run,
        # not a cached result.
        futures = client.map(_convert_one, paths, out_dir=out_dir, format=format, pure=False)
        results = {}
        errors = []
        for future in distributed.as_completed(futures):
            try:
                archive, counts = future.result()
                results[archive] = counts
            except ValueError as error:
                errors.append(str(error))
        if errors:
            raise ValueError("; ".join(errors))
        return {path: results[path] for path in paths}
    finally:
        if own is not None:
            cluster = own.cluster
            own.close()
            cluster.close()
