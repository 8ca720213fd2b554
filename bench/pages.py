"""What every page that the bench's scripts write into docs/ opens with: a
heading, the command that writes the page and what from, so that a reader
knows where its figures come from and that an edit by hand is lost at the
next run; and how a page names the run a program's figures are of."""

FULL_RUN = "`bash bench/run.sh` (a full run)"
RUNS_JSON = "its JSON, build/bench/zelvik-x64.json and zelvik-x86.json"


def heading(title, command=FULL_RUN, source=RUNS_JSON):
    """The page's first lines."""
    return [f"# {title}", "", f"Written by {command} from {source}; do not edit by hand.", ""]


def run_of(run):
    """'run of <date> on <CPU>' for a results.Results."""
    return f"run of {run.date or 'an unknown date'}" + (f" on {run.cpu}" if run.cpu else "")


def run_line(run):
    """The line under a program's heading: 'Run of <date> on <CPU>.'"""
    return "R" + run_of(run)[1:] + "."
