/*
 * Prints the help and about pages, called from AddToQueue for "help", "about" and "info". Each
 * page except the last ends with a pause on standard input, so these pages are the one place input
 * is read while blocking. That is why CheckPipe counts its waiting bytes again after each line it
 * finishes.
 */
#include "front_end/pages.h"

#include <cstdio>

#include "front_end/options.h"
#include "front_end/version.h"
#include "platform/console.h"
#include "search/hash.h"

namespace {

// Each page except the last ends here; the caller prints the banner straight after the last page.
void WaitForEnter() {
  printf("press enter to continue\n");
  SkipLine();
}

}  // namespace

void PrintHelpPages() {
  printf("\nCommand line options :\n\n\n");
  printf("Analysing :\n\n");
  printf("-analyse <epd filename>\n");
  printf("-outfile <filename to write results to>\n");
  // Read by ReadCentiseconds as seconds times 100; CheckValue accepts 0.01 to 21474836.
  printf("-maxtime <max time for a position to be analysed in seconds (float)>\n");
  printf("-maxply <max ply to analyse a position: the deepest iteration, 1 ply and up>\n");
  printf("-tag <engine configuration description when analysing EPDs>\n");
  printf("-epdmode : epd output\n\n\n");
  printf("Playing:\n\n");
  printf("-xboard\n\n\n");
  WaitForEnter();

  printf("General options:\n\n");
  // The same constants bound hash_size_value, so this range matches what CheckValue accepts.
  printf("-hashsize <x : integer between %d and %d> hash size will have 2^x entries\n", SMALLEST_HASH_SIZE,
         LARGEST_HASH_SIZE);
  // The same constant is the starting value of tb_dir.
  printf("-tbdir xxx : path to the tablebases files : default %s\n\n\n", DEFAULT_TB_DIR);
  WaitForEnter();

  printf("Building an opening book :\n\n");
  printf("it's done in two steps :\n");
  printf("pgn -> temp file -> opening book\n\n");
  printf("example :\n\n");
  printf("tolvar.exe -pgnsource book.pgn -tempfile temp.dat -max_book_moves 15\n");
  printf("then\n");
  printf("tolvar.exe -tempfile temp.dat -buildbook\n");
  printf("after which you may delete temp.dat\n\n");
  printf("Be warned, it's a slow process and takes\n");
  printf("lots of memory if you want a big book.\n\n");
  printf("-pgnsource <name of the file to build the book from>\n");
  // This default is literal text; it must be changed along with temp_file_name's starting value in
  // options.cpp.
  printf("-tempfile <name of the temporary file default temp.dat>\n");
  printf("-max_book_moves <number of moves to include from each match\n");
  // Also literal: it repeats the starting value 12 of max_book_moves.
  printf(" into the book, default 12>\n");
  printf("-buildbook : builds the book from the temp file\n\n");
}

void PrintAboutPages() {
  printf("\n%s %s\n\n", ENGINE_NAME, ENGINE_VERSION);
  printf("Release date : version %s, development release\n", ENGINE_VERSION);
  printf("Author : Maskoren\n");
  printf("Contact : see the notes that come with the program\n");
  printf("Tolvar is a chess engine for xboard (WinBoard protocol, version 2).\n");
  printf("It also analyses EPD test suites and builds its opening book from PGN games.\n\n");
  WaitForEnter();

  printf("\nInstall notes :\n\n\n");
  printf("copy tolvar.exe to your winboard directory and whether\n");
  printf("start winboard with : winboard /fcp tolvar.exe\n");
  printf("or enter tolvar.exe as the first chess program in\n");
  printf("winboard startup menu\n\n\n");
  printf("You can use Tolvar from the command line to analyze\n");
  printf("an epd file, see below.\n\n\n");
  WaitForEnter();

  printf("To use an opening book, you need either to download\n");
  printf("a small book from my page or build one from a pgn file,\n");
  printf("see below how. In either case, copy afterwards\n");
  printf("the resulting index.dat and book.bin to the winboard directory\n\n");
}
