#!/bin/sh
cd '/work/main/xboard-games/10_seconds_and_half_a_second_a_move/10p0.5'
sh -c 'echo $$ >>engine.pids; exec /work/main/build/test/tolvar 2>>engine.stderr'
echo $? >>engine.status
