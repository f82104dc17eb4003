# Sourced by scripts/test and scripts/tsan: the environment the tests run in. A private
# runtime folder, a PulseAudio server with a null sink for the engine's output tests and a
# virtual screen for the OpenGL views; all go away when the sourcing script exits.
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
export DBUS_SESSION_BUS_ADDRESS=disabled:
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
chmod 700 "$XDG_RUNTIME_DIR"

test_env_pids=()
test_env_cleanup() {
  pulseaudio --kill 2>/dev/null || true
  for p in "${test_env_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$XDG_RUNTIME_DIR"
}
trap test_env_cleanup EXIT
pulseaudio -n --daemonize=yes --exit-idle-time=-1 --disallow-exit \
  -L module-native-protocol-unix \
  -L "module-null-sink sink_name=testsink rate=44100 channels=2" >/dev/null 2>&1 || \
  echo "test: PulseAudio did not start; tests that need it will say so"
# Xvfb picks a free display number and writes it to the pipe: runs side by side do not share
# a screen.
exec {test_env_fd}< <(Xvfb -displayfd 1 -screen 0 1280x720x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r -t 20 test_env_first <&"$test_env_fd" || true
read -r -t 20 test_env_second <&"$test_env_fd" || true
for w in "$test_env_first" "$test_env_second"; do
  case $w in
    pid\ *) test_env_pids+=("${w#pid }") ;;
    [0-9]*) export KORVEX_TEST_DISPLAY=":$w" ;;
  esac
done
[ -n "${KORVEX_TEST_DISPLAY:-}" ] || echo "test: Xvfb did not start; tests that need a screen will say so"
