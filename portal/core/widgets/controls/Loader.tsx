import './controls.css';

/** Three pulsing dots in a square of `size` pixels, announced as "Loading". */
export function Loader({ size = 40, className }: { size?: number; className?: string }) {
  const dot = Math.max(4, Math.round(size / 5));
  return (
    <span
      role="status"
      aria-label="Loading"
      className={`v-loader${className ? ` ${className}` : ''}`}
      style={{ width: size, height: size, gap: Math.round(dot / 2) }}
    >
      {[0, 1, 2].map((i) => (
        <span key={i} className="v-loader__dot" style={{ width: dot, height: dot, animationDelay: `${i * 0.16}s` }} />
      ))}
    </span>
  );
}

/** The product name in the primary font. */
export function Wordmark({ tone = 'dark', className }: { tone?: 'dark' | 'light'; className?: string }) {
  return <span className={`v-wordmark v-wordmark--${tone}${className ? ` ${className}` : ''}`}>VELLORA</span>;
}
