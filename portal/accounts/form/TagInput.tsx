import { type KeyboardEvent, useState } from 'react';

export interface TagInputProps {
  id?: string;
  tags: string[];
  onChange: (tags: string[]) => void;
  placeholder?: string;
}

/** Adds `text` (trimmed) unless empty or already there in any letter case. */
export function addTag(tags: readonly string[], text: string): string[] {
  const tag = text.trim();
  if (!tag || tags.some((t) => t.toLowerCase() === tag.toLowerCase())) return [...tags];
  return [...tags, tag];
}

/** Chips with a text field: Enter or "," adds, Backspace in an empty field removes the last, leaving adds. */
export function TagInput({ id, tags, onChange, placeholder = 'Add a tag and press Enter' }: TagInputProps) {
  const [text, setText] = useState('');
  const commit = () => {
    if (text.trim()) onChange(addTag(tags, text));
    setText('');
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter' || event.key === ',') {
      event.preventDefault();
      commit();
    } else if (event.key === 'Backspace' && text === '' && tags.length) {
      onChange(tags.slice(0, -1));
    }
  };
  return (
    <div className="acc-taginput">
      {tags.map((tag) => (
        <span key={tag} className="acc-tag acc-tag--removable">
          {tag}
          <button type="button" aria-label={`Remove tag ${tag}`} onClick={() => onChange(tags.filter((t) => t !== tag))}>
            ×
          </button>
        </span>
      ))}
      <input
        id={id}
        value={text}
        placeholder={tags.length ? '' : placeholder}
        onChange={(event) => {
          const value = event.target.value;
          // A pasted or typed comma adds what comes before it.
          if (value.includes(',')) {
            let next = [...tags];
            const parts = value.split(',');
            for (const part of parts.slice(0, -1)) next = addTag(next, part);
            onChange(next);
            setText(parts[parts.length - 1] ?? '');
          } else setText(value);
        }}
        onKeyDown={onKeyDown}
        onBlur={commit}
      />
    </div>
  );
}
