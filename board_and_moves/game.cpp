#include "board_and_moves/game.h"

GameRecord game_record = {0, {}, {}, {}, 1};
