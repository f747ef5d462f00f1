#!/usr/bin/env bash
# with_service.sh <service> <sql> <expected> <command...>: runs a Windows test (under Wine)
# against the maker's service as scripts/service deploys it, started natively on free
# loopback ports in a folder of its own; the addresses go to the test in VOLUMETTA_TEST_HTTP
# and VOLUMETTA_TEST_HTTPS, the run's certificate authority in VOLUMETTA_TEST_CA, another
# authority's in VOLUMETTA_TEST_OTHER_CA and the service's folder in VOLUMETTA_TEST_FOLDER. Once
# the test has passed, <sql> on the service's database must print <expected>: what arrived
# at the service, as it stored it.
set -euo pipefail
service="$1"
sql="$2"
expected="$3"
shift 3
folder="$(mktemp -d)"
pid=
cleanup() {
  # The service ends on SIGTERM with status 143, which is no failure of the test.
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$folder"
}
trap cleanup EXIT

# The application's settings, beside the service's own folder; the tests use this file as
# one that holds no certificate.
cat >"$folder/service.conf" <<CONF
published_version = 2.1
download_url = /download/volumetta/
released = 2024-06-01
database = service.sqlite
CONF
"$(dirname "$0")/../../scripts/service" --http-port 0 --https-port 0 --data "$folder" \
  --app "$service" --settings "$folder/service.conf" >"$folder/output" 2>&1 &
pid=$!
for _ in $(seq 300); do
  grep -q '^ready' "$folder/output" && break
  kill -0 "$pid" 2>/dev/null || { cat "$folder/output"; exit 1; }
  sleep 0.1
done
grep -q '^ready' "$folder/output" || { echo "the service did not start"; cat "$folder/output"; exit 1; }
VOLUMETTA_TEST_HTTP="$(grep -o '^http 127.0.0.1:[0-9]*' "$folder/output" | cut -d' ' -f2)"
VOLUMETTA_TEST_HTTPS="$(grep -o '^https 127.0.0.1:[0-9]*' "$folder/output" | cut -d' ' -f2)"
export VOLUMETTA_TEST_HTTP VOLUMETTA_TEST_HTTPS
export VOLUMETTA_TEST_CA="$folder/tls/authority.crt.pem"
export VOLUMETTA_TEST_FOLDER="$folder"
# A certificate for the same addresses from an authority the test must not trust.
export VOLUMETTA_TEST_OTHER_CA="$folder/stranger.crt.pem"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$folder/stranger.key.pem" \
  -out "$VOLUMETTA_TEST_OTHER_CA" -days 2 -subj /CN=127.0.0.1 \
  -addext subjectAltName=DNS:localhost,IP:127.0.0.1 2>/dev/null
"$@"
stored="$(sqlite3 "$folder/service.sqlite" "$sql")"
if [ "$stored" != "$expected" ]; then
  printf 'the service stored:\n%s\nexpected:\n%s\n' "$stored" "$expected" >&2
  exit 1
fi
