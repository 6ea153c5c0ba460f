-- wrk: each request stores a new result file (If-None-Match: *) of the student of its thread.
-- Names run through the keys of up to three characters, so none is stored twice.
local threads = 0
function setup(thread)
  thread:set("id", threads)
  threads = threads + 1
end

local alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
local prefixes = {"ar", "br", "cr"}
local count, body, headers = tonumber(os.getenv("KOYOMI_BENCH_FIRST") or "0"), nil, nil

function init(args)
  local f = assert(io.open(os.getenv("KOYOMI_BENCH_BODY"), "rb"))
  body = f:read("*a")
  f:close()
  headers = {
    ["Cookie"] = "koyomi_student=" .. os.getenv("KOYOMI_BENCH_TOKEN_" .. id),
    ["X-Koyomi"] = "1",
    ["If-None-Match"] = "*",
    ["Content-Type"] = "application/octet-stream",
  }
end

local function key(n)
  local s = ""
  for _ = 1, 3 do
    local d = n % 64
    s = s .. alphabet:sub(d + 1, d + 1)
    n = math.floor(n / 64)
  end
  return s
end

function request()
  local n = count
  count = count + 1
  local name = prefixes[(n % 3) + 1] .. key(math.floor(n / 3)) .. ".rec"
  return wrk.format("PUT", "/api/v1/files/" .. name, headers, body)
end

local bad = 0
function response(status, headers, body)
  if status ~= 201 then
    bad = bad + 1
    if bad == 1 then io.stderr:write("unexpected answer " .. status .. ": " .. body .. "\n") end
  end
end
