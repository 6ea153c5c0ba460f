// SPDX-License-Identifier: GPL-2.0-or-later
#include "server/crypto.h"

#include <sodium.h>

#include <stdexcept>

namespace server::crypto {

// Wraps libsodium for passwords, tokens and typed codes. start has to succeed before the rest is
// used. Tokens are random bytes in hex, while join codes and one-time passwords are drawn
// character by character from this alphabet.
const char kCodeAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

namespace {

constexpr size_t kTokenBytes = 32;
constexpr size_t kJoinCodeLength = 8;
constexpr size_t kOneTimeLength = 12;

std::string hex(const unsigned char* p, size_t n) {
  // sodium_bin2hex also writes a terminating zero, so 32 bytes need 65 characters; the last is
  // then dropped to leave 64.
  std::string out(n * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), p, n);
  out.pop_back();
  return out;
}

std::string random_code(size_t length) {
  // sizeof counts the terminating zero, so 33 - 1 = 32 characters, and randombytes_uniform picks
  // an index from 0 to 31 with equal chance.
  constexpr uint32_t n = sizeof kCodeAlphabet - 1;
  std::string out;
  for (size_t k = 0; k < length; ++k) out.push_back(kCodeAlphabet[randombytes_uniform(n)]);
  return out;
}

// A hash of a password no one has, made once: verifying against it costs what a real one does.
const std::string& dummy_hash() {
  static const std::string h = hash_password(new_token());
  return h;
}

}  // namespace

bool start() { return sodium_init() >= 0; }

std::string hash_password(std::string_view password) {
  char out[crypto_pwhash_STRBYTES];
  // The result holds its own salt and cost settings, so verify_password needs nothing else, and
  // hashing one password twice gives different strings.
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("out of memory for the password hash");
  return out;
}

bool verify_password(std::string_view password, const std::string& hash) {
  const std::string& h = hash.empty() ? dummy_hash() : hash;
  bool ok = crypto_pwhash_str_verify(h.c_str(), password.data(), password.size()) == 0;
  // Even a match with the dummy hash must not count as a sign-in.
  return ok && !hash.empty();
}

std::string new_token() {
  unsigned char b[kTokenBytes];
  randombytes_buf(b, sizeof b);
  return hex(b, sizeof b);
}

// No salt or key goes in, so the same token always gives the same hash and a session can be found
// by it.
std::string token_hash(std::string_view token) {
  unsigned char h[crypto_generichash_BYTES];
  crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(token.data()),
                     token.size(), nullptr, 0);
  return hex(h, sizeof h);
}

std::string new_join_code() { return random_code(kJoinCodeLength); }

std::string new_one_time_password() { return random_code(kOneTimeLength); }

}  // namespace server::crypto
