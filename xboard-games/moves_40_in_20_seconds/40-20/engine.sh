#!/bin/sh
cd '/work/main/xboard-games/moves_40_in_20_seconds/40-20'
sh -c 'echo $$ >>engine.pids; exec /work/main/build/test/tolvar 2>>engine.stderr'
echo $? >>engine.status
