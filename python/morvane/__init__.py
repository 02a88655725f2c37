"""The text a web browser gives for a page's body (document.body.innerText),
from a page's bytes or from WARC crawl archives, by Morvane's engine."""

from ._morvane import convert_warc, iter_warc, result_file_name, text

__all__ = ["text", "iter_warc", "convert_warc", "result_file_name"]
