// Shared set-up of the portal's Vitest runs: DOM matchers, and a clean DOM, storage, globals and module state
// between tests, so no test sees what another left behind. A request the service fake had no route for fails
// the test that made it.
import '@testing-library/jest-dom/vitest';
import { act, cleanup, configure } from '@testing-library/react';
import { afterEach, vi } from 'vitest';

// Finding an element by role and accessible name walks the whole document, which takes most of a second on a
// busy machine for a page such as the dashboard. Tests that fake setInterval leave waitFor only the DOM
// mutations to check on, so a single slow check could use up the default one-second budget.
configure({ asyncUtilTimeout: 5000 });

afterEach(async () => {
  cleanup();
  // Tests of build code run in the node environment, without a window.
  if (typeof window === 'undefined') return;
  const [{ resetSessionExpiredDebounce }, widgets, fake] = await Promise.all([
    import('../api/http'),
    import('../widgets'),
    import('../api/testing/serviceFake'),
  ]);
  const unexpected = fake.activeServiceFake()?.unexpected ?? [];
  fake.forgetServiceFake();
  vi.unstubAllGlobals();
  window.localStorage.clear();
  window.sessionStorage.clear();
  resetSessionExpiredDebounce();
  act(() => {
    widgets.closeAllDialogs();
    widgets.clearToasts();
    widgets.loadConfidentialPrefs();
  });
  if (unexpected.length) throw new Error(`requests without a route in the service fake: ${unexpected.join(', ')}`);
});
