import type { Locator } from 'playwright-core';

/** Checks the right answer of every question of the open `module2` evaluation. */
export async function answerModule2Rightly(quiz: Locator): Promise<void> {
  // The right answers are, in order: the first, second, second, first and second option.
  for (const [index, choice] of [0, 1, 1, 0, 1].entries()) {
    await quiz.getByRole('group').nth(index).getByRole('radio').nth(choice).check();
  }
}
