/*
 * Runs a callback after a delay, in a coroutine that keeps the callback until it is due.
 */
#include "toolutil/WaitToDoSomething.h"

engine::RoutineHandle WaitToDoSomething::WaitForTimeToDo(float time, std::function<void()> del) {
  return StartCoroutine(WaitForTime(time, std::move(del)));
}

engine::Routine WaitToDoSomething::WaitForTime(float time, std::function<void()> del) {
  co_await engine::WaitForSeconds(time);
  if (del) del();
}
