// One legal document under its tab's heading.
import type { LegalDocument } from '../content/legal';

export function LegalText({ title, document }: { title: string; document: LegalDocument }) {
  return (
    <section className="v-settings-section v-legal" aria-label={title}>
      <h2 className="v-settings-section__title">{title}</h2>
      <p className="v-legal__date">{document.dateLine}</p>
      {document.blocks.map((block, i) =>
        'heading' in block ? (
          <h3 key={i} className="v-legal__heading">
            {block.heading}
          </h3>
        ) : (
          <p key={i} className="v-legal__text">
            {block.text}
          </p>
        ),
      )}
    </section>
  );
}
