// The Vellora wordmark: a small mark and the name in the display serif.
export function Logo({ tone = 'light' }: { tone?: 'light' | 'dark' }) {
  return (
    <span className={`v-logo v-logo--${tone}`}>
      <svg width="22" height="22" viewBox="0 0 24 24" aria-hidden="true" focusable="false">
        <path d="M3 5h4.5L12 16l4.5-11H21l-7 15h-4z" fill="currentColor" />
      </svg>
      <span className="v-logo__name">Vellora</span>
    </span>
  );
}
