// Shared set-up of the portal's Vitest runs: DOM matchers, and a clean DOM, storage and module state
// between tests, so no test sees what another left behind.
import '@testing-library/jest-dom/vitest';
import { act, cleanup } from '@testing-library/react';
import { afterEach } from 'vitest';

afterEach(async () => {
  cleanup();
  // Tests of build code run in the node environment, without a window.
  if (typeof window === 'undefined') return;
  window.localStorage.clear();
  window.sessionStorage.clear();
  const [{ resetSessionExpiredDebounce }, widgets] = await Promise.all([import('../api/http'), import('../widgets')]);
  resetSessionExpiredDebounce();
  act(() => {
    widgets.closeAllDialogs();
    widgets.clearToasts();
    widgets.loadConfidentialPrefs();
  });
});
