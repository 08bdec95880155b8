// The bell beside the sidebar's logo: the unread count, and the list of notifications behind it.
import { useCallback, useEffect, useState } from 'react';
import { api, isSignedIn } from '../../core/api';
import { navigateEvent } from '../../core/frame';
import { BellIcon } from '../../core/frame/icons';
import { NotificationPanel } from './NotificationPanel';
import './notifications.css';

const refreshMs = 60_000;

/** "99+" beyond two digits; nothing at 0. */
export function badgeText(count: number): string {
  if (count <= 0) return '';
  return count > 99 ? '99+' : String(count);
}

export function NotificationBell() {
  const [unread, setUnread] = useState(0);
  const [open, setOpen] = useState(false);

  // The bell can still be on screen for the navigate event that follows a logout; asking then, without a
  // session, would be answered 401 and read as an expired session.
  const refresh = useCallback(() => {
    if (!isSignedIn()) return;
    void api.notifications.getUnreadNotificationsCount().then(setUnread);
  }, []);

  // The count follows the user around: on every page change, on coming back to the window, and once a minute.
  useEffect(() => {
    refresh();
    const onVisible = () => {
      if (document.visibilityState === 'visible') refresh();
    };
    const timer = window.setInterval(() => {
      if (document.visibilityState === 'visible') refresh();
    }, refreshMs);
    window.addEventListener(navigateEvent, refresh);
    window.addEventListener('focus', refresh);
    document.addEventListener('visibilitychange', onVisible);
    return () => {
      window.clearInterval(timer);
      window.removeEventListener(navigateEvent, refresh);
      window.removeEventListener('focus', refresh);
      document.removeEventListener('visibilitychange', onVisible);
    };
  }, [refresh]);

  const badge = badgeText(unread);
  return (
    <>
      <button
        type="button"
        className="v-bell"
        aria-label={unread > 0 ? `Open notifications, ${String(unread)} unread` : 'Open notifications'}
        aria-haspopup="dialog"
        onClick={() => setOpen(true)}
      >
        <BellIcon />
        {badge && (
          <span className="v-bell__badge" data-testid="unread-count" aria-hidden="true">
            {badge}
          </span>
        )}
      </button>
      {open && (
        <NotificationPanel
          onUnreadChange={setUnread}
          onClose={() => {
            setOpen(false);
            refresh();
          }}
        />
      )}
    </>
  );
}
