# Waiting for programs started in the background (sourced).

# wait_until_ended PID SECONDS: waits up to SECONDS for the process to end.
# Returns 0 when it has ended, 1 when it is still running.
wait_until_ended() {
  local pid=$1 tenths=$(($2 * 10))
  while [ "$tenths" -gt 0 ]; do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
    tenths=$((tenths - 1))
  done
  ! kill -0 "$pid" 2>/dev/null
}
