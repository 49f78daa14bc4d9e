// The help and about pages, each page waiting for a line before the next.
#pragma once

void PrintHelpPages();
void PrintAboutPages();
