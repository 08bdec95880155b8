// The update check: the running portal compares its build id with the version.json deployed beside it and
// offers a reload when they differ. "Later" silences it for the rest of the browsing session.
import { useCallback, useEffect, useRef, useState } from 'react';
import { logger, readSession, removeSession, writeSession } from '../../core/api';
import { buildId } from '../../core/config';
import { navigateEvent } from '../../core/frame';
import { checkEveryMs, deployedBuild, dismissedKey, isUpdate, withCacheBuster, withoutCacheBuster } from './rules';
import './updateToast.css';

const log = logger('VersionCheck');

/** Start-up: drops the cache-buster of the last "Update Now" from the address bar. */
export function stripCacheBuster(): void {
  try {
    const clean = withoutCacheBuster(window.location.href);
    if (clean === null) return;
    window.history.replaceState(window.history.state, '', clean);
    log.info('Cache-buster query param stripped from URL.');
  } catch (error) {
    log.error('Error cleaning URL:', error);
  }
}

const dismissed = () => readSession(dismissedKey) === '1';

/** Reads /version.json of the portal's own origin; true when it names another build. */
export async function checkForUpdate(fetchImpl: typeof fetch = fetch, now: () => number = Date.now): Promise<boolean> {
  if (dismissed()) return false;
  try {
    const response = await fetchImpl(`/version.json?t=${String(now())}`, { cache: 'no-store' });
    if (!response.ok) throw new Error(`HTTP error! status: ${String(response.status)}`);
    const answer: unknown = await response.json();
    if (!isUpdate(answer, buildId)) return false;
    log.info(`Update detected! Local: ${buildId}, Server: ${deployedBuild(answer) ?? ''}`);
    return true;
  } catch (error) {
    log.warn('Failed to check for app version updates:', error);
    return false;
  }
}

export function reloadWithNewBuild(): void {
  removeSession(dismissedKey);
  try {
    window.location.assign(withCacheBuster(window.location.href, Date.now()));
  } catch {
    window.location.reload();
  }
}

export function UpdateToast() {
  const [shown, setShown] = useState(false);
  const running = useRef(false);

  const check = useCallback(() => {
    if (running.current || dismissed()) return;
    running.current = true;
    void checkForUpdate()
      .then((update) => {
        if (update) setShown(true);
      })
      .finally(() => {
        running.current = false;
      });
  }, []);

  useEffect(() => {
    check();
    const timer = window.setInterval(check, checkEveryMs);
    const onVisible = () => {
      if (document.visibilityState === 'visible') check();
    };
    document.addEventListener('visibilitychange', onVisible);
    window.addEventListener('focus', check);
    window.addEventListener(navigateEvent, check);
    return () => {
      window.clearInterval(timer);
      document.removeEventListener('visibilitychange', onVisible);
      window.removeEventListener('focus', check);
      window.removeEventListener(navigateEvent, check);
    };
  }, [check]);

  if (!shown) return null;
  return (
    <section className="v-update" role="region" aria-labelledby="v-update-title">
      <span className="v-update__badge">UPDATE AVAILABLE</span>
      <h2 id="v-update-title" className="v-update__title">
        New version of Vellora is ready!
      </h2>
      <p className="v-update__text">Get the latest features, bug fixes, and security enhancements immediately.</p>
      <div className="v-update__actions">
        <button
          type="button"
          className="v-update__later"
          onClick={() => {
            writeSession(dismissedKey, '1');
            setShown(false);
          }}
        >
          Later
        </button>
        <button type="button" className="v-update__now" onClick={reloadWithNewBuild}>
          Update Now
        </button>
      </div>
    </section>
  );
}
