#include "data/d_fdat.h"

#include <cstring>

DataFileGet::DataFileGet() { std::memset(dat_names, 0, sizeof dat_names); }
