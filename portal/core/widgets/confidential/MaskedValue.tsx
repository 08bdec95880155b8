import { type MouseEvent, useEffect, useRef, useState } from 'react';
import { EyeIcon, EyeOffIcon } from '../icons';
import type { FieldType } from './masking';
import { useConfidentialMode } from './store';
import './confidential.css';

export type MaskedElement = 'span' | 'div' | 'p' | 'li' | 'h1' | 'h2' | 'h3' | 'h4' | 'h5' | 'h6';

const blockElements = new Set<MaskedElement>(['div', 'p', 'li', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6']);

export interface MaskedValueProps {
  value: string | null | undefined;
  type: FieldType;
  as?: MaskedElement;
  className?: string;
}

/**
 * A field value as confidential mode wants it shown: masked, with an eye button that reveals it for the
 * auto-hide time. Turning masking off and on again always comes back masked.
 */
export function MaskedValue({ value, type, as: Element = 'span', className }: MaskedValueProps) {
  const mode = useConfidentialMode();
  const text = value ?? '';
  const masked = mode.isMasked(type) && text !== '';
  // The mask version at the moment of revealing; any later change of the masking switches hides again.
  const [revealedAt, setRevealedAt] = useState<number | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const revealed = masked && mode.revealEnabled && revealedAt === mode.maskVersion;

  useEffect(() => () => clearTimeout(timer.current), []);
  useEffect(() => {
    if (!masked) clearTimeout(timer.current);
  }, [masked]);

  const layout = blockElements.has(Element) ? 'v-masked--block' : 'v-masked--inline';
  const classes = `v-masked ${layout}${className ? ` ${className}` : ''}`;

  if (!masked) {
    return <Element className={classes}>{text}</Element>;
  }

  const toggle = (event: MouseEvent<HTMLButtonElement>) => {
    // The row or card underneath must not react to the eye.
    event.stopPropagation();
    event.preventDefault();
    clearTimeout(timer.current);
    if (revealed) {
      setRevealedAt(null);
      return;
    }
    setRevealedAt(mode.maskVersion);
    timer.current = setTimeout(() => setRevealedAt(null), mode.autoHideSeconds * 1000);
  };

  return (
    <Element className={classes}>
      <span className="v-masked__text">{revealed ? text : mode.mask(type, text)}</span>
      {mode.revealEnabled ? (
        <button
          type="button"
          className="v-masked__eye"
          aria-label={revealed ? 'Hide value' : 'Show value'}
          title={revealed ? 'Hide' : 'Show'}
          aria-pressed={revealed}
          onClick={toggle}
          onMouseDown={(event) => event.stopPropagation()}
          onKeyDown={(event) => event.stopPropagation()}
        >
          {revealed ? <EyeOffIcon size={14} /> : <EyeIcon size={14} />}
        </button>
      ) : null}
    </Element>
  );
}
