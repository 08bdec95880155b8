import { useEffect, useRef, useState } from 'react';
import { youTubeVideo } from './sections';

/** The floating "▶" button and the player modal; nothing at all without a usable video address. */
export function CompanyVideo({ url, name }: { url: string | undefined; name: string }) {
  const video = youTubeVideo(url);
  const [open, setOpen] = useState(false);
  const closeRef = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    if (!open) return undefined;
    closeRef.current?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') setOpen(false);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [open]);

  if (!video) return null;
  // The id is 11 checked characters, so the player address cannot be steered elsewhere.
  const src = `https://www.youtube.com/embed/${video.id}?autoplay=1&rel=0`;
  return (
    <>
      <button
        type="button"
        className="detail-video-button"
        title="🎬 Watch Company Video"
        aria-label={`Watch ${name} company video`}
        onClick={() => setOpen(true)}
      >
        ▶
      </button>
      {open && (
        <div className="detail-video-overlay" onMouseDown={(e) => e.target === e.currentTarget && setOpen(false)}>
          <div
            className={video.portrait ? 'detail-video-frame detail-video-portrait' : 'detail-video-frame'}
            role="dialog"
            aria-modal="true"
            aria-label={`${name} company video`}
          >
            <button ref={closeRef} type="button" className="detail-video-close" aria-label="Close video" onClick={() => setOpen(false)}>
              ✕
            </button>
            <iframe
              src={src}
              title={`${name} company video`}
              allow="autoplay; encrypted-media; picture-in-picture"
              allowFullScreen
            />
          </div>
        </div>
      )}
    </>
  );
}
