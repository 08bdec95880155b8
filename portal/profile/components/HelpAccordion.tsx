// Questions by topic; one answer open at a time, and the open one closes again on a second press.
import { useId, useState } from 'react';
import { ChevronDownIcon } from '../../core/widgets';
import type { HelpCategory } from '../content/help';

export function HelpAccordion({ categories }: { categories: readonly HelpCategory[] }) {
  const baseId = useId();
  const [open, setOpen] = useState<string | null>(null);
  return (
    <div className="v-help">
      {categories.map((category, c) => (
        <section key={category.title} className="v-help__category">
          <h3 className="v-help__heading">{category.title}</h3>
          <div className="v-help__list">
            {category.entries.map((entry, e) => {
              const key = `${String(c)}-${String(e)}`;
              const expanded = open === key;
              const panelId = `${baseId}-${key}`;
              return (
                <div key={key} className={`v-help__item${expanded ? ' v-help__item--open' : ''}`}>
                  <button
                    type="button"
                    className="v-help__question"
                    aria-expanded={expanded}
                    aria-controls={panelId}
                    onClick={() => setOpen(expanded ? null : key)}
                  >
                    <span>{entry.question}</span>
                    <ChevronDownIcon size={16} className="v-help__chevron" />
                  </button>
                  {expanded && (
                    <div id={panelId} className="v-help__answer">
                      {entry.answer}
                    </div>
                  )}
                </div>
              );
            })}
          </div>
        </section>
      ))}
    </div>
  );
}
