"""The bot's games for the level tools (tools/measure-levels, tools/tune-levels).

One `kelotile --autoplay-jobs` process plays every batch the tool asks for, each batch on all
cores of that process: a job is one line (a level's JSON, the games, the first seed, the player)
and its answer one line (the summary, and every game's won, score and stars by seed).
"""
import json
import os
import shutil
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILT_BOT = os.path.join(ROOT, "build", "hosts", "desktop", "kelotile")


class Bot:
    """A running `kelotile --autoplay-jobs`; use it in a with block."""

    def __init__(self, tool, threads=None):
        if not os.access(BUILT_BOT, os.X_OK):
            raise SystemExit("%s: build first (./play or cmake --build build --target kelotile)" % tool)
        self._dir = tempfile.TemporaryDirectory(prefix=tool + "-bot-")
        # Every batch plays the same build, even if the build tree is relinked meanwhile.
        program = shutil.copy2(BUILT_BOT, os.path.join(self._dir.name, "kelotile"))
        self._log = open(os.path.join(self._dir.name, "log"), "w+", encoding="utf-8")
        command = [program, "--autoplay-jobs"] + (["--threads", str(threads)] if threads else [])
        self._process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self._log,
                                         text=True, encoding="utf-8")

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self._process.stdin.close()
        self._process.wait()
        self._log.close()
        self._dir.cleanup()

    def play(self, level, games, seed, player):
        """The answer for `games` games of `level` (a level's JSON object) from seed `seed`."""
        label = "%d_%d" % (level["mapId"], level["levelId"])
        job = {"level": level, "games": games, "seed": seed, "player": player}
        self._process.stdin.write(json.dumps(job, ensure_ascii=False) + "\n")
        self._process.stdin.flush()
        line = self._process.stdout.readline()
        if not line:
            self._log.seek(0)
            raise RuntimeError("%s: the bot stopped (exit %s): %s"
                               % (label, self._process.poll(), self._log.read().strip()[-300:]))
        answer = json.loads(line)
        if "error" in answer:
            raise RuntimeError("%s: the bot refused the level: %s" % (label, answer["error"]))
        return answer
