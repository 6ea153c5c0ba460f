// SPDX-License-Identifier: GPL-2.0-or-later
// The limits of the chronology data file and of the record files, in bytes of Shift-JIS text
// without the NUL (a full-width character counts two). The program sizes its buffers from them
// and the data tool checks a file against them.
#pragma once

// ---- The chronology data file

constexpr int ITEM_COUNT = 257;  // items of the shipped data set, before its file is read
constexpr int ITEM_MAX = 600;    // items any data set may have
constexpr int ITEM_MIN = 10;     // items the data tool builds at least: one whole set
constexpr int DATA_KIND = 22;    // the shipped data set's kind, as record headers name it

constexpr int HEADER_LINES = 17;    // lines before the first item record
constexpr int FIRST_LIST_LINE = 3;  // the era count stands on this line
constexpr int ITEM_LINES = 4;       // lines of one item record
constexpr int DATA_LINE_MAX = 126;  // a line without its line end

constexpr int LIST_MAX = 22;          // entries of the era list and of the level list
constexpr int JIDAI_MAX = LIST_MAX;   // eras
constexpr int MITUDO_MAX = LIST_MAX;  // importance levels
constexpr int CODE_NAME_MAX = 19;     // an era or level name

// The fields of an item record: line 2 the year and the event, line 3 the question and its
// answer, line 4 the word group of wrong answers.
constexpr int YEAR_MAX = 4;
constexpr int JIKEN_MAX = 40;
constexpr int ITIMON_MAX = 99;
constexpr int ANSWER_MAX = 40;
constexpr int WRONG_COUNT = 4;  // words of a word group
constexpr int WRONG_MAX = 40;   // one wrong answer
constexpr int GOGUN_MAX = 119;  // the whole word-group line

// What the screens show in full: longer texts and lists are outside what they were laid out
// for, though the program reads them.
constexpr int ERA_ROWS = 11;       // rows of the menu's era list above its legend
constexpr int ERA_NAME_SHOWN = 8;  // bytes of an era name in a 70-pixel row
constexpr int JIKEN_SHOWN = 32;    // bytes of an event in its cell and in the event table
constexpr int ANSWER_SHOWN = 32;   // bytes of a choice in the choice box
constexpr int LEVEL_COUNT = 3;     // levels the importance range steps through

// ---- The record files

constexpr int REC_KEY_MAX = 3;   // characters of a record key
constexpr int REC_LIST_MAX = 5;  // records the start-up dialogue lists
constexpr int PLAYER_MAX = 29;   // the learner's name, one word
