/* morse-bench-least-c: the least C program that does the file job's dialogue as the program does, the
 * yardstick of its start. It asks terminfo (setupterm, then tiparm for the colours), clears the screen,
 * shows the title, asks for the count and the output with the typed keys echoed, writes that many tests
 * of random digits to NUMBERS.TXT (64 bytes each, CR LF line ends), says so, and leaves the terminal as
 * it found it. No checks beyond what keeps it from going wrong: it only runs in the benchmark. */

#include <curses.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <term.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static void Put(const char *text) {
  if (text != NULL && text != (const char *)-1) (void)!write(STDOUT_FILENO, text, strlen(text));
}

static void Colour(int colour) { Put(tiparm(tigetstr("setaf"), colour)); }

/* The keys up to Enter (a CR, or the LF the terminal made of one typed ahead), echoed. */
static int ReadCount(void) {
  char digits[8];
  size_t length = 0;
  char key;
  while (read(STDIN_FILENO, &key, 1) == 1 && key != '\r' && key != '\n') {
    if (length + 1 < sizeof digits) digits[length++] = key;
    (void)!write(STDOUT_FILENO, &key, 1);
  }
  digits[length] = '\0';
  return atoi(digits);
}

int main(void) {
  int error = 0;
  if (setupterm(NULL, STDOUT_FILENO, &error) != OK) return 1;
  struct termios saved, raw;
  tcgetattr(STDIN_FILENO, &saved);
  raw = saved;
  raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO | ISIG);
  raw.c_iflag &= ~(tcflag_t)ICRNL;
  raw.c_oflag &= ~(tcflag_t)OPOST;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);

  Put(tigetstr("clear"));
  Colour(11);
  Put("MORSE NUMBERS - Morse-code numbers tests\r\n\n");
  Colour(14);
  Put("How many tests? ");
  const int count = ReadCount();
  Put("\r\n\nOutput to: [S]creen, [P]rinter or [F]ile ?");
  char key = 0;
  if (read(STDIN_FILENO, &key, 1) == 1) (void)!write(STDOUT_FILENO, &key, 1);
  Put("\r\n\nWriting to file NUMBERS.TXT. . .\r\n\n");

  FILE *file = fopen("NUMBERS.TXT", "w");
  srand((unsigned)time(NULL));
  for (int test = 0; test < count; ++test) {
    char text[64];
    char *at = text;
    for (int line = 0; line < 2; ++line) {
      for (int group = 0; group < 5; ++group) {
        for (int digit = 0; digit < 5; ++digit) *at++ = (char)('0' + rand() % 10);
        if (group < 4) *at++ = ' ';
      }
      *at++ = '\r';
      *at++ = '\n';
    }
    *at++ = '\r';
    *at++ = '\n';
    fwrite(text, 1, sizeof text, file);
  }
  fclose(file);

  char done[32];
  snprintf(done, sizeof done, "Writing test %d ", count);
  Put(done);
  Put(tigetstr("sgr0"));
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  del_curterm(cur_term);
  return 0;
}
