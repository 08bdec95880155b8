// The notification list: newest first, a page at a time, all or unread only; opening an unread one marks it
// read, and "Mark all as read" clears the lot.
import { useCallback, useEffect, useId, useState } from 'react';
import { api, errorMessage } from '../../core/api';
import { formatDateTime, indiaTimeZone } from '../../core/format';
import { Button, CloseIcon, Loader, Modal, SwitchTab } from '../../core/widgets';
import type { AppNotification, NotificationPage } from '../api';

const pageSize = 10;

type Filter = 'all' | 'unread';

export interface NotificationPanelProps {
  onUnreadChange: (count: number) => void;
  onClose: () => void;
}

function timeText(value: string | null): string {
  if (!value) return '';
  const date = new Date(value);
  return Number.isNaN(date.getTime()) ? '' : formatDateTime(date, { timeZone: indiaTimeZone });
}

export function NotificationPanel({ onUnreadChange, onClose }: NotificationPanelProps) {
  const titleId = useId();
  const [filter, setFilter] = useState<Filter>('all');
  const [pageNumber, setPageNumber] = useState(1);
  const [page, setPage] = useState<NotificationPage | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const [reload, setReload] = useState(0);

  // Whoever changes what is shown marks the list as loading; the answer settles it.
  const reloadWith = (change: () => void) => {
    setLoading(true);
    setError('');
    change();
  };

  useEffect(() => {
    let live = true;
    api.notifications
      .getNotifications(pageNumber, pageSize, filter === 'unread' ? false : undefined)
      .then((answer) => {
        if (!live) return;
        setPage(answer);
        onUnreadChange(answer.unreadCount);
      })
      .catch((failure: unknown) => {
        if (live) setError(errorMessage(failure, 'Failed to load notifications'));
      })
      .finally(() => {
        if (live) setLoading(false);
      });
    return () => {
      live = false;
    };
  }, [pageNumber, filter, reload, onUnreadChange]);

  const markRead = useCallback(
    async (item: AppNotification) => {
      if (item.isRead || item.id === null || !page) return;
      try {
        await api.notifications.markNotificationAsRead(item.id);
        const unreadCount = Math.max(0, page.unreadCount - 1);
        setPage({
          ...page,
          unreadCount,
          notifications: page.notifications.map((n) => (n.id === item.id ? { ...n, isRead: true } : n)),
        });
        onUnreadChange(unreadCount);
      } catch (failure) {
        setError(errorMessage(failure, 'Failed to update the notification'));
      }
    },
    [page, onUnreadChange],
  );

  const markAll = async () => {
    setBusy(true);
    setError('');
    try {
      await api.notifications.markAllNotificationsAsRead();
      reloadWith(() => setReload((n) => n + 1));
    } catch (failure) {
      setError(errorMessage(failure, 'Failed to update the notifications'));
    } finally {
      setBusy(false);
    }
  };

  const items = page?.notifications ?? [];
  const totalPages = Math.max(1, page?.totalPages ?? 1);

  return (
    <Modal labelledBy={titleId} width={480} className="v-notes" onDismiss={onClose}>
      <header className="v-notes__head">
        <h2 id={titleId} className="v-notes__title">
          Notifications
        </h2>
        <button type="button" className="v-notes__close" aria-label="Close notifications" onClick={onClose}>
          <CloseIcon size={18} />
        </button>
      </header>
      <div className="v-notes__bar">
        <SwitchTab
          size="small"
          label="Which notifications"
          options={[
            { value: 'all', label: 'All' },
            { value: 'unread', label: `Unread${page && page.unreadCount > 0 ? ` (${String(page.unreadCount)})` : ''}` },
          ]}
          value={filter}
          onChange={(next) =>
            reloadWith(() => {
              setFilter(next);
              setPageNumber(1);
            })
          }
        />
        <Button variant="secondary" size="small" disabled={busy || !page || page.unreadCount === 0} onClick={() => void markAll()}>
          Mark all as read
        </Button>
      </div>
      {error ? (
        <p className="v-notes__error" role="alert">
          {error}
        </p>
      ) : null}
      {loading && !page ? (
        <div className="v-notes__loading">
          <Loader size={32} />
        </div>
      ) : items.length === 0 ? (
        <p className="v-notes__empty">{filter === 'unread' ? 'No unread notifications.' : 'No notifications yet.'}</p>
      ) : (
        <ul className="v-notes__list" aria-busy={loading}>
          {items.map((item, i) => (
            <li key={item.id ?? `n${String(i)}`}>
              <button
                type="button"
                className={`v-notes__item${item.isRead ? '' : ' v-notes__item--unread'}`}
                aria-label={`${item.isRead ? '' : 'Unread: '}${item.title}`}
                onClick={() => void markRead(item)}
              >
                <span className="v-notes__dot" aria-hidden="true" />
                <span className="v-notes__body">
                  <span className="v-notes__item-title">
                    {item.title}
                    {item.type === 'IPO' && <span className="v-notes__tag">IPO</span>}
                  </span>
                  {item.message && item.message !== item.title && <span className="v-notes__message">{item.message}</span>}
                  <span className="v-notes__time">{timeText(item.createdAt)}</span>
                </span>
              </button>
            </li>
          ))}
        </ul>
      )}
      {page && (page.hasNextPage || page.hasPreviousPage) && (
        <div className="v-notes__pager">
          <Button variant="secondary" size="small" disabled={!page.hasPreviousPage || loading} onClick={() => reloadWith(() => setPageNumber((n) => n - 1))}>
            Previous
          </Button>
          <span>
            Page {page.pageNumber} of {totalPages}
          </span>
          <Button variant="secondary" size="small" disabled={!page.hasNextPage || loading} onClick={() => reloadWith(() => setPageNumber((n) => n + 1))}>
            Next
          </Button>
        </div>
      )}
    </Modal>
  );
}
