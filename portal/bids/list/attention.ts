// Telling a user who looks elsewhere that bids changed: the title counter, the favicon dot and desktop
// notifications. Everything here is put back when the bids page goes away.

let baseTitle: string | null = null;
let baseIcon: string | null = null;
let dotIcon: { source: string; url: string } | null = null;

function iconLink(): HTMLLinkElement | null {
  return document.head.querySelector<HTMLLinkElement>('link[rel~="icon"]');
}

/** "(3) My Bids - Vellora" while n > 0; the plain title at 0. */
export function titleWithCounter(title: string, n: number): string {
  const plain = title.replace(/^\(\d+\) /, '');
  return n > 0 ? `(${n}) ${plain}` : plain;
}

function drawDot(source: string): Promise<string> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => {
      const canvas = document.createElement('canvas');
      canvas.width = 32;
      canvas.height = 32;
      const ctx = canvas.getContext('2d');
      if (!ctx) return reject(new Error('no canvas'));
      ctx.drawImage(image, 0, 0, 32, 32);
      ctx.beginPath();
      ctx.arc(25, 7, 6, 0, Math.PI * 2);
      ctx.fillStyle = '#DC2626';
      ctx.fill();
      ctx.lineWidth = 1.5;
      ctx.strokeStyle = '#FFFFFF';
      ctx.stroke();
      resolve(canvas.toDataURL('image/png'));
    };
    image.onerror = () => reject(new Error('icon did not load'));
    image.src = source;
  });
}

/** Shows the unread counter in the title and the dot on the icon; 0 restores both. */
export function showUnread(n: number): void {
  if (n > 0) {
    baseTitle ??= titleWithCounter(document.title, 0);
    document.title = titleWithCounter(baseTitle, n);
    const link = iconLink();
    if (!link) return;
    baseIcon ??= link.href;
    const source = baseIcon;
    if (dotIcon?.source === source) {
      link.href = dotIcon.url;
      return;
    }
    drawDot(source).then(
      (url) => {
        dotIcon = { source, url };
        if (baseIcon !== null) link.href = url;
      },
      () => undefined,
    );
    return;
  }
  clearUnread();
}

export function clearUnread(): void {
  if (baseTitle !== null) document.title = titleWithCounter(document.title, 0);
  baseTitle = null;
  const link = iconLink();
  if (link && baseIcon !== null) link.href = baseIcon;
  baseIcon = null;
}

export function askNotificationPermission(): void {
  if (typeof Notification === 'undefined' || Notification.permission !== 'default') return;
  void Notification.requestPermission().catch(() => undefined);
}

export interface BidNotice {
  title: string;
  body: string;
  tag: string;
  icon: string;
}

export function notify(notice: BidNotice): void {
  if (typeof Notification === 'undefined' || Notification.permission !== 'granted') return;
  try {
    const n = new Notification(notice.title, { body: notice.body, tag: notice.tag, ...(notice.icon ? { icon: notice.icon } : {}) });
    n.onclick = () => {
      window.focus();
      n.close();
    };
  } catch {
    // Some engines only allow notifications from a service worker; the title counter still tells.
  }
}
