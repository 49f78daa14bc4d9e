#!/bin/sh
cd '/work/main/xboard-games/sudden_death_20_seconds_pondering/20'
sh -c 'echo $$ >>engine.pids; exec /work/main/build/test/tolvar 2>>engine.stderr'
echo $? >>engine.status
